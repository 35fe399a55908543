#include "window/font_warmup.h"

#include <fontconfig/fontconfig.h>

// FcInit loads the configuration once for the whole process; Qt's own FcInit then finds it
// loaded. Were the two to overlap, fontconfig would keep one and drop the other, so waiting
// first only avoids doing the work twice.
FontWarmup::FontWarmup() : m_reader([] { FcInit(); }) {}

FontWarmup::~FontWarmup()
{
    wait();
}

void FontWarmup::wait()
{
    if (m_reader.joinable()) {
        m_reader.join();
    }
}
