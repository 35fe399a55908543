#pragma once

#include <thread>

// Reads the system's font configuration on a thread of its own while the application object
// brings up the platform: the window's first caption needs it, and reading it takes about as
// long as the platform takes to come up, so the two overlap instead of following each other.
class FontWarmup
{
public:
    FontWarmup();
    // Waits for the configuration; make no text-drawing widget before this.
    ~FontWarmup();
    FontWarmup(const FontWarmup &) = delete;
    FontWarmup &operator=(const FontWarmup &) = delete;

    void wait();

private:
    std::thread m_reader;
};
