// The shape of the stored group and device files, as their writers make them.
#include "manager/datastore/HMStoredShape.h"

#include "manager/datastore/HMFile.h"

#include <cctype>

namespace {

const char kRecordClose[] = "[/DIVIDE-GRP]";
const char kNameKey[] = "GRP_DVI_NAME";
const char kAttrKey[] = "GRP_DVI_ATTR";
const char kLinkKey[] = "GRP_DVI_LINK";
const char kDeviceOpen[] = "[DIVIDE-DVI]";
const char kDeviceClose[] = "[/DIVIDE-DVI]";
const char kPortOpen[] = "[DIVIDE-POT]";
const char kPortClose[] = "[/DIVIDE-POT]";

bool HasKey(const std::string& line, const char* key)
{
    return line.find('=') != std::string::npos && CHMFile::KeyOf(line) == key;
}

// A data word as "%ld" writes it.
bool IsWordText(const std::string& text)
{
    size_t digits = text.compare(0, 1, "-") == 0 ? 1 : 0;
    if (text.size() <= digits || text.size() > digits + 10)
        return false;
    for (size_t i = digits; i < text.size(); ++i) {
        if (!isdigit(static_cast<unsigned char>(text[i])))
            return false;
    }
    return true;
}

} // namespace

bool CHMStoredShape::Feed(const std::string& stored)
{
    if (m_failed)
        return false;
    ++m_count;
    bool ok = m_kind == GROUP_FILE ? FeedGroup(stored) : FeedDevice(CHMFile::Decode(stored, m_cipher));
    if (!ok)
        m_failed = true;
    return ok;
}

bool CHMStoredShape::End() const
{
    if (m_failed)
        return false;
    if (m_kind == GROUP_FILE)
        return m_count == 0 || m_groupStep == AFTER_LAST;  // a group file not yet saved is empty
    return m_deviceStep == BETWEEN_PORTS;
}

// A record is a link line, then for CHILD and NEXT the item's name and data word, then the closing
// line; the links walk a tree that starts and ends at the branch.
bool CHMStoredShape::FeedGroup(const std::string& line)
{
    switch (m_groupStep) {
    case LINK:
        if (!HasKey(line, kLinkKey))
            return false;
        return FeedGroupLink(CHMFile::ValueOf(line));
    case NAME:
        m_groupStep = ATTR;
        return HasKey(line, kNameKey);
    case ATTR:
        m_groupStep = CLOSE;
        return HasKey(line, kAttrKey) && IsWordText(CHMFile::ValueOf(line));
    case CLOSE:
        if (line != kRecordClose)
            return false;
        m_groupStep = m_depth < 0 ? AFTER_LAST : LINK;
        return true;
    case AFTER_LAST:
        break;
    }
    return false;
}

bool CHMStoredShape::FeedGroupLink(const std::string& link)
{
    m_groupStep = NAME;
    if (link == "CHILD") {
        if (m_childrenDone)
            return false;
        ++m_depth;
        return true;
    }
    if (link == "NEXT") {
        m_childrenDone = false;
        return m_depth > 0;
    }
    m_groupStep = CLOSE;
    if (link == "PARENT") {
        m_childrenDone = true;
        return m_depth-- > 0;
    }
    if (link == "LAST" && m_depth == 0) {
        m_depth = -1;
        return true;
    }
    return false;
}

// The device section first, with nothing but key lines in it; then whole port sections only.
bool CHMStoredShape::FeedDevice(const std::string& line)
{
    switch (m_deviceStep) {
    case DEVICE_FIRST:
        m_deviceStep = DEVICE_KEYS;
        return line == kDeviceOpen;
    case DEVICE_KEYS:
        if (line == kDeviceClose)
            m_deviceStep = BETWEEN_PORTS;
        return line == kDeviceClose || line.find('=') != std::string::npos;
    case BETWEEN_PORTS:
        m_deviceStep = PORT_KEYS;
        return line == kPortOpen;
    case PORT_KEYS:
        if (line == kPortClose)
            m_deviceStep = BETWEEN_PORTS;
        return line == kPortClose || line.find('=') != std::string::npos;
    }
    return false;
}
