// The export bundle: every group and device file of the data folder in one text file, one section a
// file, carried line for line as stored.
#include "manager/datastore/HMDataManager.h"

#include "manager/common/HMCommon.h"
#include "manager/datastore/HMStoredShape.h"

#include <memory>
#include <set>

namespace {

const char kFileOpen[] = "[DIVIDE-FILE]";
const char kFileClose[] = "[/DIVIDE-FILE]";
const char kFileNameKey[] = "FILE_NAME";

// Hands a position on only when the percentage that a bar shows for it changes: the receiver is a
// bar of another thread, told at most a hundred and one times whatever the number of lines.
class ShownProgress {
public:
    explicit ShownProgress(CHMDataManager::ProgressSink* sink) : m_sink(sink) {}

    void SetRange(int lower, int upper)
    {
        m_lower = lower;
        m_upper = upper;
        m_shown = -1;
        if (m_sink)
            m_sink->SetRange(lower, upper);
    }

    void SetPos(int position)
    {
        int shown = Percent(position);
        if (!m_sink || shown == m_shown)
            return;
        m_shown = shown;
        m_sink->SetPos(position);
    }

private:
    int Percent(int position) const
    {
        long long done = static_cast<long long>(position) - m_lower;
        long long range = static_cast<long long>(m_upper) - m_lower;
        if (range <= 0 || done <= 0)
            return 0;
        if (done >= range)
            return 100;
        return static_cast<int>(done * 100 / range);
    }

    CHMDataManager::ProgressSink* m_sink;
    int m_lower = 0;
    int m_upper = 0;
    int m_shown = -1;
};

bool Cancelled(const CHMDataManager::ProgressSink* sink)
{
    return sink != nullptr && sink->IsCancelled();
}

bool HasPrefixNoCase(const CString& text, LPCSTR prefix)
{
    int n = static_cast<int>(strlen(prefix));
    return text.GetLength() >= n && text.Left(n).CompareNoCase(prefix) == 0;
}

CString FullPath(const CString& path)
{
    char full[MAX_PATH * 2] = {};
    DWORD n = GetFullPathNameA(path, sizeof full, full, nullptr);
    if (n == 0 || n >= sizeof full)
        return path;
    return CString(full);
}

} // namespace

BOOL CHMDataManager::IsBundleFileName(CString name)
{
    if (!HasPrefixNoCase(name, "GRP_") && !HasPrefixNoCase(name, "DVI_"))
        return FALSE;
    if (name.GetLength() <= 8 || name.Right(4).CompareNoCase(".dat") != 0)
        return FALSE;
    return IsValidDeviceName(name);
}

bool CHMDataManager::IsInsideDataFolder(const CString& path) const
{
    CString folder = FullPath(m_programFolder + "data");
    CString target = FullPath(path);
    int slash = target.ReverseFind('\\');
    CString parent = slash < 0 ? CString() : target.Left(slash);
    if (parent.CompareNoCase(folder) == 0)
        return true;
    return HasPrefixNoCase(parent, folder + "\\");
}

BOOL CHMDataManager::ExportBundle(CString bundlePath, ProgressSink* sink)
{
    // The bundle must never overwrite or join the files it carries.
    if (bundlePath.IsEmpty() || IsInsideDataFolder(bundlePath))
        return FALSE;
    // The progress bar belongs to another thread: it is never told anything while this thread
    // holds the data-file lock, which that thread may be waiting for.
    CString folder = m_programFolder + "data";
    CStringArray groups;
    CStringArray devices;
    if (!ListFiles(folder, "GRP_*.dat", groups) || !ListFiles(folder, "DVI_*.dat", devices))
        return FALSE;
    // Only names that an import takes back.
    std::vector<CString> names;
    for (CStringArray* listed : {&groups, &devices}) {
        for (INT_PTR i = 0; i < listed->GetSize(); ++i) {
            if (IsBundleFileName((*listed)[i]))
                names.push_back((*listed)[i]);
        }
    }

    int count = static_cast<int>(names.size());
    ShownProgress progress(sink);
    progress.SetRange(0, count);
    progress.SetPos(0);

    CHMFile::Replacement bundle(bundlePath);
    if (!bundle.IsOpen())
        return FALSE;
    int written = 0;
    for (const CString& name : names) {
        if (Cancelled(sink))
            return FALSE;   // the unfinished bundle goes with its writer
        {
            CHMFile::Lock lock;
            CHMFile::LineReader reader(folder + "\\" + name);
            if (!reader.IsOpen())
                return FALSE;
            bundle.WriteLine(kFileOpen);
            bundle.WriteLine(std::string(kFileNameKey) + "=" + name.str());
            std::string line;
            while (reader.Next(&line))
                bundle.WriteLine(line);
            if (reader.Failed())
                return FALSE;
            bundle.WriteLine(kFileClose);
        }
        progress.SetPos(++written);
    }
    if (!bundle.Commit())
        return FALSE;
    progress.SetPos(count);
    return TRUE;
}

BOOL CHMDataManager::ImportBundle(CString bundlePath, ProgressSink* sink)
{
    // As for the export, the progress bar is never told anything under the data-file lock.
    CString folder = m_programFolder + "data";

    // First the whole bundle is checked: well-formed sections, acceptable and distinct names, at
    // least one of them (a file with none would replace every data file by nothing), and each file
    // in the shape that the store reads. The export writes nothing between sections, so a line there
    // is one that a lost tag left outside its section.
    int lineCount = 0;
    {
        CHMFile::LineReader reader(bundlePath);
        if (!reader.IsOpen())
            return FALSE;
        std::set<std::string> seen;
        std::unique_ptr<CHMStoredShape> open;
        std::string line;
        while (reader.Next(&line)) {
            ++lineCount;
            if (line == kFileOpen) {
                std::string nameLine;
                if (open || !reader.Next(&nameLine))
                    return FALSE;
                ++lineCount;
                CString key;
                CString name;
                SplitAtFirst(CString(nameLine), "=", &key, &name);
                if (key != kFileNameKey || !IsBundleFileName(name))
                    return FALSE;
                CString lower = name;
                lower.MakeLower();
                if (!seen.insert(lower.str()).second)
                    return FALSE;
                CHMStoredShape::Kind kind =
                    HasPrefixNoCase(name, "GRP_") ? CHMStoredShape::GROUP_FILE : CHMStoredShape::DEVICE_FILE;
                open.reset(new CHMStoredShape(kind, m_cipher));
            } else if (line == kFileClose) {
                if (!open || !open->End())
                    return FALSE;
                open.reset();
            } else if (open ? !open->Feed(line) : !line.empty()) {
                return FALSE;
            }
        }
        if (reader.Failed() || open || seen.empty())
            return FALSE;
    }

    ShownProgress progress(sink);
    progress.SetRange(0, lineCount);
    progress.SetPos(0);

    // Then every section is staged beside the data files, and only a complete set replaces them.
    std::vector<ImportedFile> sections;
    auto discard = [&sections]() {
        for (const ImportedFile& s : sections)
            DeleteFileA(s.temp);
        return FALSE;
    };
    {
        CHMFile::LineReader reader(bundlePath);
        if (!reader.IsOpen())
            return FALSE;
        std::unique_ptr<CHMFile::Replacement> current;
        int read = 0;
        std::string line;
        while (reader.Next(&line)) {
            if (Cancelled(sink))
                return discard();
            progress.SetPos(++read);
            if (line == kFileOpen) {
                std::string nameLine;
                if (current || !reader.Next(&nameLine))
                    return discard();
                progress.SetPos(++read);
                CString name;
                SplitAtFirst(CString(nameLine), "=", nullptr, &name);
                if (!IsBundleFileName(name))
                    return discard();  // the file changed since it was checked
                current.reset(new CHMFile::Replacement(folder + "\\" + name));
                if (!current->IsOpen())
                    return discard();
                sections.push_back(ImportedFile{name, current->TempPath()});
            } else if (line == kFileClose) {
                if (current) {
                    if (!current->Close())
                        return discard();
                    current->Release();
                    current.reset();
                }
            } else if (current && !current->WriteLine(line)) {
                return discard();
            }
        }
        if (reader.Failed() || current)
            return discard();
    }

    if (Cancelled(sink))
        return discard();
    if (!CommitImport(folder, sections))
        return FALSE;
    progress.SetPos(lineCount);
    return TRUE;
}

// Moves the staged files into place, then removes the old group and device files that the bundle
// did not bring.
BOOL CHMDataManager::CommitImport(const CString& folder, const std::vector<ImportedFile>& sections)
{
    CHMFile::Lock lock;
    CStringArray oldGroups;
    CStringArray oldDevices;
    ListFiles(folder, "GRP_*.dat", oldGroups);
    ListFiles(folder, "DVI_*.dat", oldDevices);
    std::set<std::string> incoming;
    BOOL ok = TRUE;
    for (const ImportedFile& s : sections) {
        CString target = folder + "\\" + s.name;
        // A file that stays (its replacement failed) keeps its attributes as well as its bytes.
        const DWORD oldAttributes = GetFileAttributesA(target);
        SetFileAttributesA(target, FILE_ATTRIBUTE_NORMAL);
        if (!MoveFileExA(s.temp, target, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
            if (oldAttributes != INVALID_FILE_ATTRIBUTES)
                SetFileAttributesA(target, oldAttributes);
            DeleteFileA(s.temp);
            ok = FALSE;
            continue;
        }
        CString lower = s.name;
        lower.MakeLower();
        incoming.insert(lower.str());
    }
    if (!ok)
        return FALSE;  // keep the old files that the failed ones would have replaced
    for (CStringArray* old : {&oldGroups, &oldDevices}) {
        for (INT_PTR i = 0; i < old->GetSize(); ++i) {
            CString lower = (*old)[i];
            lower.MakeLower();
            if (incoming.count(lower.str()))
                continue;
            CString path = folder + "\\" + (*old)[i];
            SetFileAttributesA(path, FILE_ATTRIBUTE_NORMAL);
            DeleteFileA(path);
        }
    }
    return TRUE;
}
