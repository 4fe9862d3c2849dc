#include "app/fontconfigwarmup.h"

#ifdef MZ350_HAVE_FONTCONFIG
#include <fontconfig/fontconfig.h>
#endif

namespace app {

FontConfigWarmUp::FontConfigWarmUp()
{
#ifdef MZ350_HAVE_FONTCONFIG
    // fontconfig sets up its configuration once, atomically, whichever thread asks first.
    m_thread = std::thread([] { (void)FcInit(); });
#endif
}

FontConfigWarmUp::~FontConfigWarmUp()
{
    wait();
}

void FontConfigWarmUp::wait()
{
    if (m_thread.joinable())
        m_thread.join();
}

} // namespace app
