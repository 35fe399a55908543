#include "log/log_line_extras.h"

#include <utility>

namespace velbrin {

void LogLineExtras::appendPlain()
{
    if (m_extras.empty()) {
        ++m_plainBefore;
    } else {
        m_extras.push_back({kPlain, 0});
    }
}

void LogLineExtras::setReceived(std::size_t index, std::int64_t arrivalMicros, LineBytes bytes)
{
    if (index < m_plainBefore) {
        // The first line with extras: those behind it get theirs too.
        const std::size_t behind = m_plainBefore - index;
        m_plainBefore = index;
        for (std::size_t i = 0; i < behind; ++i) {
            m_extras.push_back({kPlain, 0});
        }
    }
    Extra &extra = m_extras.at(index - m_plainBefore);
    if (extra.bytesId != 0) {
        m_bytes.erase(extra.bytesId);
    }
    extra = {arrivalMicros, 0};
    if (!bytes.bytes.empty()) {
        extra.bytesId = m_nextId++;
        m_bytes.emplace(extra.bytesId, std::move(bytes));
    }
}

void LogLineExtras::removeAt(std::size_t index)
{
    if (index < m_plainBefore) {
        --m_plainBefore;
        return;
    }
    if (index - m_plainBefore >= m_extras.size()) {
        return;
    }
    if (const std::uint32_t id = m_extras.at(index - m_plainBefore).bytesId; id != 0) {
        m_bytes.erase(id);
    }
    m_extras.erase(index - m_plainBefore);
}

void LogLineExtras::clear()
{
    m_plainBefore = 0;
    m_extras.clear();
    m_bytes.clear();
}

void LogLineExtras::resetPlain(std::size_t lines)
{
    clear();
    m_plainBefore = lines;
}

const LogLineExtras::Extra *LogLineExtras::extraOf(std::size_t index) const
{
    if (index < m_plainBefore || index - m_plainBefore >= m_extras.size()) {
        return nullptr;
    }
    return &m_extras.at(index - m_plainBefore);
}

std::optional<std::int64_t> LogLineExtras::arrival(std::size_t index) const
{
    const Extra *extra = extraOf(index);
    if (extra == nullptr || extra->arrivalMicros == kPlain) {
        return std::nullopt;
    }
    return extra->arrivalMicros;
}

const LineBytes *LogLineExtras::bytes(std::size_t index) const
{
    const Extra *extra = extraOf(index);
    if (extra == nullptr || extra->bytesId == 0) {
        return nullptr;
    }
    return &m_bytes.at(extra->bytesId);
}

} // namespace velbrin
