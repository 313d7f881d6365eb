#pragma once
// Whether the lines of a group or device file, fed one by one as they are stored, read back the way
// the store reads them. An import checks every section of a bundle with it before it changes a file:
// a line lost in transit must not turn into a tree of wrong names or a device without its ports.

#include <string>

class CHMStoredShape {
public:
    enum Kind { GROUP_FILE, DEVICE_FILE };

    // The kind of file a bundle name stands for (GRP_ or DVI_); cipher: device lines are deciphered.
    CHMStoredShape(Kind kind, int cipher) : m_kind(kind), m_cipher(cipher) {}

    // FALSE as soon as the line cannot stand where it stands.
    bool Feed(const std::string& stored);
    // Whether the lines fed make a whole file.
    bool End() const;

private:
    bool FeedGroup(const std::string& line);
    bool FeedGroupLink(const std::string& link);
    bool FeedDevice(const std::string& line);

    Kind m_kind;
    int m_cipher;
    bool m_failed = false;
    int m_count = 0;

    // Group file: the record being read and where the tree walk stands.
    enum GroupStep { LINK, NAME, ATTR, CLOSE, AFTER_LAST };
    GroupStep m_groupStep = LINK;
    bool m_itemRecord = false;
    int m_depth = 0;
    bool m_childrenDone = false;

    // Device file: inside which section, and whether the device section has been read.
    enum DeviceStep { DEVICE_FIRST, DEVICE_KEYS, BETWEEN_PORTS, PORT_KEYS };
    DeviceStep m_deviceStep = DEVICE_FIRST;
};
