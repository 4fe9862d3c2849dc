#pragma once

#include <thread>

namespace app {

// Reads the system's font configuration and font caches (fontconfig's, from which Qt builds its
// font database on the first text it lays out) on a thread of its own, while the application
// object connects to the display and the window is made; the splash's "Loading..." then finds
// them read. Made before the application object and waited for before the event loop starts.
// Nothing on systems without fontconfig. UI thread.
class FontConfigWarmUp
{
public:
    FontConfigWarmUp();
    ~FontConfigWarmUp();
    FontConfigWarmUp(const FontConfigWarmUp &) = delete;
    FontConfigWarmUp &operator=(const FontConfigWarmUp &) = delete;

    void wait();

private:
    std::thread m_thread;
};

} // namespace app
