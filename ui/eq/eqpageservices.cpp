/*
 * Builds the EQ services a device page shares and files panel histories by key for a later panel
 * to pick up.
 */
#include "ui/eq/eqpageservices.h"

#include <utility>

namespace ui {

// m_curveService is built from m_eqService and m_eqMath, so both must stay declared before it.
EqPageServices::EqPageServices(const Settings &settings)
    : m_settings(settings)
    , m_curveService(m_eqService, m_eqMath, settings.gainMin, settings.gainMax)
{ }

} // namespace ui

namespace ui {

void EqPageServices::keepHistory(const std::string &key, KeptHistory kept)
{
    m_keptHistories.insert_or_assign(key, std::move(kept));
}

EqPageServices::KeptHistory EqPageServices::keptHistory(const std::string &key) const
{
    const auto found = m_keptHistories.find(key);
    return found == m_keptHistories.end() ? KeptHistory {} : found->second;
}

} // namespace ui
