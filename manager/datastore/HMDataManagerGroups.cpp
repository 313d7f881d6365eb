// Group tree files: the layout of one branch of the device tree, one record an item, plain lines.
#include "manager/datastore/HMDataManager.h"

#include "manager/common/TreeCtrlEx.h"

#include <cstdlib>

namespace {

// CollectGroupNode never writes kRecordOpen; the reader only skips it.
const char kRecordClose[] = "[/DIVIDE-GRP]";
const char kRecordOpen[] = "[DIVIDE-GRP]";
const char kNameKey[] = "GRP_DVI_NAME";
const char kAttrKey[] = "GRP_DVI_ATTR";
const char kLinkKey[] = "GRP_DVI_LINK";

std::string KeyLine(const char* key, const std::string& value)
{
    return std::string(key) + "=" + value;
}

// The item's 32-bit data word as signed decimal text.
std::string WordText(DWORD_PTR data)
{
    char text[16];
    // The low 32 bits are read as signed, so 0xFFFFFFFF is stored as -1, and sixteen bytes hold
    // any such number.
    snprintf(text, sizeof text, "%ld", static_cast<long>(static_cast<INT32>(static_cast<DWORD>(data))));
    return text;
}

DWORD WordFromText(const std::string& text)
{
    // strtoll then narrowing keeps the low 32 bits, so -1 and 4294967295 both give 0xFFFFFFFF;
    // text that is not a number gives 0.
    return static_cast<DWORD>(strtoll(text.c_str(), nullptr, 10));
}

} // namespace

CString CHMDataManager::GetGroupFilePath(int kind) const
{
    switch (kind) {
    case DEVICE_KIND_REL:
        return GetDataFilePath("GRP_DVI_REL.dat");
    case DEVICE_KIND_VTL:
        return GetDataFilePath("GRP_DVI_VTL.dat");
    default:
        return GetDataFilePath("GRP_DVI_NT.dat");
    }
}

// Each item is a record of name, data word and closing tag; LINK=CHILD precedes the first child,
// LINK=NEXT each further sibling, and a PARENT record follows the last child, while the branch
// root writes no record of its own and ends with LAST. A root with one child a gives CHILD, a's
// record, PARENT, LAST.
void CHMDataManager::CollectGroupNode(CTreeCtrlEx* tree, HTREEITEM item, bool isBranchRoot, Lines* lines)
{
    if (!isBranchRoot) {
        lines->push_back(KeyLine(kNameKey, tree->GetItemText(item).str()));
        lines->push_back(KeyLine(kAttrKey, WordText(tree->GetItemData(item))));
        lines->push_back(kRecordClose);
    }
    HTREEITEM child = tree->GetChildItem(item);
    if (child) {
        lines->push_back(KeyLine(kLinkKey, "CHILD"));
        CollectGroupNode(tree, child, false, lines);
        for (child = tree->GetNextSiblingItem(child); child; child = tree->GetNextSiblingItem(child)) {
            lines->push_back(KeyLine(kLinkKey, "NEXT"));
            CollectGroupNode(tree, child, false, lines);
        }
        lines->push_back(KeyLine(kLinkKey, "PARENT"));
        lines->push_back(kRecordClose);
    }
    if (isBranchRoot) {
        lines->push_back(KeyLine(kLinkKey, "LAST"));
        lines->push_back(kRecordClose);
    }
}

void CHMDataManager::SaveGroupTree(int kind, CTreeCtrlEx* tree, HTREEITEM branch)
{
    if (!tree || !branch)
        return;
    Lines lines;
    CollectGroupNode(tree, branch, true, &lines);
    // The whole file is replaced, and a failed write is not reported to the caller.
    CHMFile::ReplaceWithLines(GetGroupFilePath(kind), lines);
}

void CHMDataManager::WriteGroupNode(CString path, CTreeCtrlEx* tree, HTREEITEM item, BOOL isBranchRoot)
{
    if (!tree || !item)
        return;
    // The tree is read before the lock is taken: it may belong to another thread.
    Lines records;
    CollectGroupNode(tree, item, isBranchRoot != FALSE, &records);
    CHMFile::Lock lock;
    Lines lines;
    // The new records are appended to whatever the file holds; if it cannot be read it is left
    // unchanged.
    if (!CHMFile::ReadStoredLines(path, &lines))
        return;
    lines.insert(lines.end(), records.begin(), records.end());
    CHMFile::ReplaceWithLines(path, lines);
}

BOOL CHMDataManager::LoadGroupTree(int kind, CTreeCtrlEx* tree, HTREEITEM parent)
{
    return ReadGroupNodes(GetGroupFilePath(kind), tree, parent);
}

BOOL CHMDataManager::ReadGroupNodes(CString path, CTreeCtrlEx* tree, HTREEITEM parent)
{
    if (!tree || !parent)
        return FALSE;
    Lines lines;
    if (!CHMFile::ReadStoredLines(path, &lines))
        return FALSE;
    // current is the last item inserted, or where a PARENT record climbed to; each record takes
    // effect at its closing tag, using the link line read before it.
    HTREEITEM current = parent;
    // name, word and link keep their last values across records, so a record missing a line reuses
    // the one before.
    std::string name;
    std::string link;
    DWORD word = 0;
    auto insert = [&](HTREEITEM under) {
        // The image index is the top byte of the word as a signed number: 0x05000003 gives image
        // 5.
        int image = static_cast<INT32>(word) >> 24;
        HTREEITEM item = tree->InsertItemEx(under, TVI_LAST, CString(name), image, image, word);
        if (item)
            current = item;
    };
    for (const std::string& line : lines) {
        if (line == kRecordOpen)
            continue;
        if (line != kRecordClose) {
            std::string key = CHMFile::KeyOf(line);
            if (key == kNameKey)
                name = CHMFile::ValueOf(line);
            else if (key == kAttrKey)
                word = WordFromText(CHMFile::ValueOf(line));
            else if (key == kLinkKey)
                link = CHMFile::ValueOf(line);
            continue;
        }
        // The reader never climbs above the item it was given.
        if (link == "LAST")
            return TRUE;
        if (link == "CHILD") {
            insert(current);
        } else if (link == "NEXT") {
            // NEXT steps up from the previous sibling to its parent and inserts there; at parent
            // itself it inserts under parent.
            if (current != parent)
                current = tree->GetParentItem(current);
            insert(current);
        } else if (link == "PARENT" && current != parent) {
            current = tree->GetParentItem(current);
        }
    }
    return TRUE;
}
