#include "bytes.h"
#include "case_name.h"
#include "synth/synth_engine.h"
#include "temp_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <numbers>
#include <string>
#include <vector>

namespace velbrin {
namespace {

using test::Bytes;

const Bytes kNoteOn60{0x90, 0x3C, 0x64};
// Middle C, MIDI key 60: nine semitones below A 440.
const double kMiddleCHz = 440.0 * std::pow(2.0, -9.0 / 12.0);

// Quiet enough to be nothing (-100 dBFS), loud enough to be far above it (-60 dBFS).
constexpr double kSilence = 1e-5;
constexpr double kSound = 0.001;

std::unique_ptr<SynthEngine> loadedEngine()
{
    std::unique_ptr<SynthEngine> engine = SynthEngine::create();
    if (engine && engine->loadFirstSoundFont({}).empty()) {
        engine.reset();
    }
    return engine;
}

std::size_t frames(const SynthEngine &engine, double seconds)
{
    return static_cast<std::size_t>(engine.sampleRate() * seconds);
}

// The left channel of interleaved stereo samples.
std::vector<float> leftChannel(const std::vector<float> &stereo)
{
    std::vector<float> left;
    for (std::size_t i = 0; i < stereo.size(); i += 2) {
        left.push_back(stereo[i]);
    }
    return left;
}

double rms(const std::vector<float> &samples)
{
    double sum = 0.0;
    for (const float sample : samples) {
        sum += static_cast<double>(sample) * sample;
    }
    return samples.empty() ? 0.0 : std::sqrt(sum / static_cast<double>(samples.size()));
}

// Levels in dB of the first `count` harmonics of `fundamentalHz` (Goertzel): the shape of
// the sound's spectrum.
std::vector<double> harmonicLevels(const std::vector<float> &samples, double rate,
                                   double fundamentalHz, int count)
{
    std::vector<double> levels;
    for (int harmonic = 1; harmonic <= count; ++harmonic) {
        const double coefficient =
            2.0 * std::cos(2.0 * std::numbers::pi * harmonic * fundamentalHz / rate);
        double previous = 0.0;
        double beforePrevious = 0.0;
        for (const float sample : samples) {
            const double current = sample + coefficient * previous - beforePrevious;
            beforePrevious = previous;
            previous = current;
        }
        const double power = previous * previous + beforePrevious * beforePrevious -
                             coefficient * previous * beforePrevious;
        levels.push_back(10.0 * std::log10(std::max(power, 1e-30)));
    }
    return levels;
}

// Mean difference in dB between the harmonic levels of two sounds, after matching their
// loudness at the fundamental: 0 for the same timbre.
double timbreDifferenceDb(const std::vector<double> &a, const std::vector<double> &b)
{
    double sum = 0.0;
    for (std::size_t i = 0; i < a.size(); ++i) {
        sum += std::abs((a[i] - a[0]) - (b[i] - b[0]));
    }
    return sum / static_cast<double>(a.size() - 1);
}

TEST(SynthEngine, NoteOnSoundsWhereThereWasSilence)
{
    const std::unique_ptr<SynthEngine> engine = loadedEngine();
    ASSERT_TRUE(engine) << "no SoundFont on this system";

    const double before = rms(engine->render(frames(*engine, 0.25)));
    ASSERT_EQ(engine->play(kNoteOn60), kMidiOk);
    const double during = rms(engine->render(frames(*engine, 0.25)));

    EXPECT_LT(before, kSilence);
    EXPECT_GT(during, kSound);
}

// Middle C after a Program Change to `program`, as the left channel of half a second.
std::vector<float> middleCOn(int program)
{
    const std::unique_ptr<SynthEngine> engine = loadedEngine();
    if (!engine) {
        return {};
    }
    engine->play(Bytes{0xC0, static_cast<std::uint8_t>(program)});
    engine->play(kNoteOn60);
    return leftChannel(engine->render(frames(*engine, 0.5)));
}

struct ProgramCase
{
    std::string name;
    int program;
    bool soundsLikePiano;
};

// Cases print by their names in failure messages.
using velbrin::test::PrintTo;

using ProgramChangeTest = testing::TestWithParam<ProgramCase>;

TEST_P(ProgramChangeTest, ChangesTheSoundOfTheSameNote)
{
    const std::vector<float> piano = middleCOn(0);
    const std::vector<float> other = middleCOn(GetParam().program);
    ASSERT_GT(rms(piano), kSound);
    ASSERT_GT(rms(other), kSound);

    const double rate = SynthEngine::create()->sampleRate();
    const double differenceDb = timbreDifferenceDb(harmonicLevels(piano, rate, kMiddleCHz, 12),
                                                   harmonicLevels(other, rate, kMiddleCHz, 12));
    if (GetParam().soundsLikePiano) {
        EXPECT_LT(differenceDb, 0.01);
    } else {
        EXPECT_GT(differenceDb, 6.0);
    }
}

INSTANTIATE_TEST_SUITE_P(Programs, ProgramChangeTest,
                         testing::Values(ProgramCase{"AcousticGrandPiano", 0, true},
                                         ProgramCase{"ChurchOrgan", 19, false},
                                         ProgramCase{"Violin", 40, false},
                                         ProgramCase{"Flute", 73, false}),
                         test::CaseName{});

struct GsResetCase
{
    std::string name;
    std::uint8_t deviceId;
    int programAfter;
};

using GsResetTest = testing::TestWithParam<GsResetCase>;

TEST_P(GsResetTest, BringsTheProgramBackToZeroWhenAddressedToDevice16)
{
    const std::unique_ptr<SynthEngine> engine = loadedEngine();
    ASSERT_TRUE(engine);
    ASSERT_EQ(engine->play(Bytes{0xC0, 19}), kMidiOk);
    ASSERT_EQ(engine->program(0), 19);

    const Bytes gsReset{0xF0, 0x41, GetParam().deviceId, 0x42, 0x12, 0x40, 0x00, 0x7F, 0x00,
                        0x41, 0xF7};
    ASSERT_EQ(engine->play(gsReset), kMidiOk);
    EXPECT_EQ(engine->program(0), GetParam().programAfter);
}

INSTANTIATE_TEST_SUITE_P(Devices, GsResetTest,
                         testing::Values(GsResetCase{"Device16", 0x10, 0},
                                         GsResetCase{"OtherDevice", 0x11, 19}),
                         test::CaseName{});

TEST(SynthEngine, SystemResetBringsTheProgramBackToZero)
{
    const std::unique_ptr<SynthEngine> engine = loadedEngine();
    ASSERT_TRUE(engine);
    ASSERT_EQ(engine->play(Bytes{0xC3, 40}), kMidiOk);
    ASSERT_EQ(engine->program(3), 40);
    ASSERT_EQ(engine->play(Bytes{0xFF}), kMidiOk);
    EXPECT_EQ(engine->program(3), 0);
}

using MalformedMessageTest = testing::TestWithParam<Bytes>;

TEST_P(MalformedMessageTest, IsRefused)
{
    const std::unique_ptr<SynthEngine> engine = SynthEngine::create();
    ASSERT_TRUE(engine);
    EXPECT_EQ(engine->play(GetParam()), kMidiSendFailed);
}

INSTANTIATE_TEST_SUITE_P(Messages, MalformedMessageTest,
                         testing::Values(Bytes{}, Bytes{0x90, 0x3C}, Bytes{0xC0, 0x13, 0x00},
                                         Bytes{0x3C, 0x64}, Bytes{0xF0, 0x41}, Bytes{0xF0},
                                         Bytes{0xF4}));

// A file on disk, named as a SoundFont, that is none: a SoundFont 2 file is a RIFF file of
// form type "sfbk" holding its INFO, sdta and pdta lists.
struct NotASoundFont
{
    std::string name;
    Bytes bytes;
};

using SynthEngineFileTest = testing::TestWithParam<NotASoundFont>;
using test::PrintTo;

TEST_P(SynthEngineFileTest, RefusesAFileThatIsNoSoundFont)
{
    test::TempDir dir;
    const std::filesystem::path file = dir.write(GetParam().name + ".sf2", GetParam().bytes);
    ASSERT_EQ(std::filesystem::file_size(file), GetParam().bytes.size());
    const std::unique_ptr<SynthEngine> engine = SynthEngine::create();
    ASSERT_TRUE(engine);
    EXPECT_FALSE(engine->loadSoundFont(file.string()));
}

INSTANTIATE_TEST_SUITE_P(
    Files, SynthEngineFileTest,
    testing::Values(
        NotASoundFont{"Empty", {}},
        // A Standard MIDI File's header chunk: format 0, one track, 96 ticks a quarter note.
        NotASoundFont{"StandardMidiFile",
                      {'M', 'T', 'h', 'd', 0,   0, 0, 6, 0, 0,    0,    1,    0,
                       96,  'M', 'T', 'r', 'k', 0, 0, 0, 4, 0x00, 0xFF, 0x2F, 0x00}},
        // A RIFF file of another form: a WAVE file's header with no samples.
        NotASoundFont{"RiffWave",
                      {'R', 'I', 'F', 'F', 36, 0, 0,   0,   'W', 'A',  'V',  'E', 'f', 'm', 't',
                       ' ', 16,  0,   0,   0,  1, 0,   1,   0,   0x80, 0xBB, 0,   0,   0,   0x77,
                       1,   0,   2,   0,   16, 0, 'd', 'a', 't', 'a',  0,    0,   0,   0}},
        // The right form type, and none of the lists a SoundFont must hold.
        NotASoundFont{"SfbkWithoutItsLists", {'R', 'I', 'F', 'F', 4, 0, 0, 0, 's', 'f', 'b', 'k'}},
        NotASoundFont{"Text", {'n', 'o', ' ', 'f', 'o', 'n', 't', '\n'}}),
    test::CaseName{});

// The system's own font, found without being told where.
std::string systemFont()
{
    const std::unique_ptr<SynthEngine> engine = SynthEngine::create();
    return engine ? engine->loadFirstSoundFont({}) : std::string();
}

TEST(SynthEngine, TakesTheChosenFontFirst)
{
    const std::string system = systemFont();
    ASSERT_FALSE(system.empty()) << "no SoundFont on this system";
    test::TempDir dir;
    const std::filesystem::path chosen = dir.path() / "My Piano.SF2";
    std::filesystem::copy_file(system, chosen);

    const std::unique_ptr<SynthEngine> engine = SynthEngine::create();
    ASSERT_TRUE(engine);
    EXPECT_EQ(engine->loadFirstSoundFont(chosen.string()), chosen.string());
}

TEST(SynthEngine, AChosenFileFluidSynthCannotReadGivesWayToTheSystemFont)
{
    const std::string system = systemFont();
    ASSERT_FALSE(system.empty()) << "no SoundFont on this system";
    test::TempDir dir;
    const std::filesystem::path chosen = dir.write("broken.sf2", {'R', 'I', 'F', 'F', 0, 0});

    const std::unique_ptr<SynthEngine> engine = SynthEngine::create();
    ASSERT_TRUE(engine);
    EXPECT_EQ(engine->loadFirstSoundFont(chosen.string()), system);
    ASSERT_EQ(engine->play(kNoteOn60), kMidiOk);
    EXPECT_GT(rms(engine->render(frames(*engine, 0.25))), kSound);
}

// Loudest sample of `seconds` of sound, in dB relative to full scale.
double peakDbfs(SynthEngine &engine, double seconds)
{
    float peak = 0.0f;
    for (const float sample : engine.render(frames(engine, seconds))) {
        peak = std::max(peak, std::abs(sample));
    }
    return 20.0 * std::log10(std::max(peak, 1e-10f));
}

// Debian's General MIDI fonts, each where its package puts it; a test of one the machine
// lacks is skipped.
struct FontCase
{
    std::string name;
    std::string path;
};

const std::vector<FontCase> kDebianFonts{
    {"TimGM6mb", "/usr/share/sounds/sf2/TimGM6mb.sf2"},     // timgm6mb-soundfont
    {"FluidR3_GM", "/usr/share/sounds/sf2/FluidR3_GM.sf2"}, // fluid-soundfont-gm
    // MuseScore General as its three packages give it: -small, the HQ one, -lossless.
    {"MuseScore_General_Lite", "/usr/share/sounds/sf3/MuseScore_General_Lite.sf3"},
    {"MuseScore_General_Full", "/usr/share/sounds/sf3/MuseScore_General_Full.sf3"},
    {"MuseScore_General_Lossless", "/usr/share/sounds/sf2/MuseScore_General_Full.sf2"},
};

// A synthesizer with the font `path` alone; empty when it does not load.
std::unique_ptr<SynthEngine> engineWith(const std::string &path)
{
    std::unique_ptr<SynthEngine> engine = SynthEngine::create();
    if (engine && !engine->loadSoundFont(path)) {
        engine.reset();
    }
    return engine;
}

// The window's default note, Piano 1 on channel 1, and the peak of its first two seconds.
double defaultNotePeakDbfs(SynthEngine &engine)
{
    EXPECT_EQ(engine.play(Bytes{0xC0, 0x00}), kMidiOk);
    EXPECT_EQ(engine.play(kNoteOn60), kMidiOk);
    return peakDbfs(engine, 2.0);
}

class FontLoudnessTest : public testing::TestWithParam<FontCase>
{
protected:
    void SetUp() override
    {
        if (!std::filesystem::exists(GetParam().path)) {
            GTEST_SKIP() << GetParam().path << " is not installed";
        }
    }
};

// Middle C at velocity 100 on Piano 1 is as loud as other General MIDI players make it, well
// above FluidSynth's own -32 dBFS and with room to spare, whichever font plays it.
TEST_P(FontLoudnessTest, DefaultNoteIsLoudWithoutClipping)
{
    const std::unique_ptr<SynthEngine> engine = engineWith(GetParam().path);
    ASSERT_TRUE(engine);
    const double peak = defaultNotePeakDbfs(*engine);
    EXPECT_GE(peak, -12.0);
    EXPECT_LE(peak, -3.0);
}

TEST_P(FontLoudnessTest, SixteenChannelsTogetherDoNotClip)
{
    const std::unique_ptr<SynthEngine> engine = engineWith(GetParam().path);
    ASSERT_TRUE(engine);
    for (std::uint8_t channel = 0; channel < 16; ++channel) {
        ASSERT_EQ(engine->play(Bytes{static_cast<std::uint8_t>(0x90 | channel), 0x3C, 0x64}),
                  kMidiOk);
    }
    EXPECT_LT(peakDbfs(*engine, 2.0), 0.0);
}

INSTANTIATE_TEST_SUITE_P(DebianFonts, FontLoudnessTest, testing::ValuesIn(kDebianFonts),
                         test::CaseName{});

// A user who changes fonts hears the default note at much the same level.
TEST(SynthEngine, DefaultNoteOfEachFontIsWithinFourDecibels)
{
    std::vector<double> peaks;
    for (const FontCase &font : kDebianFonts) {
        if (std::filesystem::exists(font.path)) {
            const std::unique_ptr<SynthEngine> engine = engineWith(font.path);
            ASSERT_TRUE(engine) << font.path;
            peaks.push_back(defaultNotePeakDbfs(*engine));
        }
    }
    if (peaks.size() < 2) {
        GTEST_SKIP() << "fewer than two of Debian's General MIDI fonts are installed";
    }
    const auto [quietest, loudest] = std::minmax_element(peaks.begin(), peaks.end());
    EXPECT_LE(*loudest - *quietest, 4.0);
}

// The level is the font's own, not whatever font played before it.
TEST(SynthEngine, ASecondFontLoadedTakesItsOwnLevel)
{
    std::vector<const FontCase *> present;
    for (const FontCase &font : kDebianFonts) {
        if (std::filesystem::exists(font.path)) {
            present.push_back(&font);
        }
    }
    if (present.size() < 2) {
        GTEST_SKIP() << "fewer than two of Debian's General MIDI fonts are installed";
    }
    const std::unique_ptr<SynthEngine> engine = engineWith(present[0]->path);
    ASSERT_TRUE(engine);
    ASSERT_TRUE(engine->loadSoundFont(present[1]->path));
    const double peak = defaultNotePeakDbfs(*engine);
    EXPECT_GE(peak, -12.0);
    EXPECT_LE(peak, -3.0);
}

} // namespace
} // namespace velbrin
