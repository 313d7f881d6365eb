// Export and import of the whole data set through one bundle file.
#include "tests/datastore/DatastoreTestKit.h"

#include "manager/common/HMCommon.h"

#include "tests/harness/HxTest.h"

#include <map>
#include <string>
#include <vector>

using dstest::DataStoreTest;
using dstest::StoredBytes;

namespace {

// Keeps the last range the operation set and every position it reported, in order. Both bounds
// start at -1, so a range that was never set can be told apart from one that starts at 0.
class RecordingProgress : public CHMDataManager::ProgressSink {
public:
    void SetRange(int lower, int upper) override
    {
        this->lower = lower;
        this->upper = upper;
    }
    void SetPos(int position) override
    {
        positions.push_back(position);
    }
    int lower = -1;
    int upper = -1;
    std::vector<int> positions;
};

// Thread body for BusyProgress: it makes one write through the store from a thread other than the
// one running the export or import.
DWORD WINAPI WriteOneLogLine(void* param)
{
    static_cast<CHMDataManager*>(param)->WriteLog("from the dialog's thread");
    return 0;
}

// Stands for a progress bar whose thread uses the data store while it repaints: each report must
// find the data files free.
class BusyProgress : public CHMDataManager::ProgressSink {
public:
    explicit BusyProgress(CHMDataManager* store) : m_store(store) {}
    void SetRange(int, int) override { Check(); }
    void SetPos(int) override { Check(); }
    int reports = 0;
    int blocked = 0;

private:
    // Each report starts a writer thread and waits up to five seconds for it. A thread still
    // running then counts as blocked. Its handle is kept open rather than closed, so the
    // destructor can wait for it to end.
    void Check()
    {
        ++reports;
        HANDLE thread = CreateThread(nullptr, 0, WriteOneLogLine, m_store, 0, nullptr);
        if (WaitForSingleObject(thread, 5000) != WAIT_OBJECT_0) {
            ++blocked;
            m_pending.push_back(thread);  // finishes once the operation lets go
            return;
        }
        CloseHandle(thread);
    }

public:
    // Waits without a time limit for every blocked thread, then closes its handle, so no thread
    // started here is still running once the object is gone.
    ~BusyProgress()
    {
        for (HANDLE thread : m_pending) {
            WaitForSingleObject(thread, INFINITE);
            CloseHandle(thread);
        }
    }

private:
    CHMDataManager* m_store;
    std::vector<HANDLE> m_pending;
};

class BundleTest : public DataStoreTest {
protected:
    // Bundles go to a temp folder of their own, outside the data folder, which several tests need
    // to stay byte-identical.
    void SetUp() override
    {
        DataStoreTest::SetUp();
        m_out = hxtest::MakeTempFolder("bundles");
    }

    // Writes the lines into the named data file in stored form, enciphered only when encipher is
    // true.
    void Put(const std::string& name, const std::vector<std::string>& lines, bool encipher)
    {
        ASSERT_TRUE(hxtest::WriteFileBytes(DataPath(name), StoredBytes(lines, encipher)));
    }

    // Builds three group files, each ending with its LAST record, and two device files. One is
    // core1 of the REL kind with one port. The other is an NT device whose name is made of high
    // bytes and whose address is empty. That makes five files for an export to carry.
    void FillDataSet()
    {
        Put("GRP_DVI_REL.dat", {"GRP_DVI_LINK=CHILD", "GRP_DVI_NAME=A=1", "GRP_DVI_ATTR=33620235",
                                "[/DIVIDE-GRP]", "GRP_DVI_LINK=PARENT", "[/DIVIDE-GRP]", "GRP_DVI_LINK=LAST",
                                "[/DIVIDE-GRP]"},
            false);
        Put("GRP_DVI_VTL.dat", {"GRP_DVI_LINK=LAST", "[/DIVIDE-GRP]"}, false);
        Put("GRP_DVI_NT.dat", {"GRP_DVI_LINK=LAST", "[/DIVIDE-GRP]"}, false);
        DeviceInfo core = dstest::MakeDevice("core1", "10.0.0.1");
        ASSERT_TRUE(m_store.WriteDeviceSection(DEVICE_KIND_REL, &core));
        ASSERT_TRUE(m_store.AppendPort(DEVICE_KIND_REL, "core1", dstest::MakePort("10.0.0.1", "COM1", "1")));
        DeviceInfo nt = dstest::MakeDevice("\xC0\xE5\xBA\xF1", "");
        ASSERT_TRUE(m_store.WriteDeviceSection(DEVICE_KIND_NT, &nt));
        // The result of this call is not used.
        m_store.GetPassword();
    }

    // Every file of the data folder with its bytes.
    std::map<std::string, std::string> DataFiles() const
    {
        // Keyed by file name, so two maps are equal only when the same files hold the same bytes.
        // The "." and ".." entries are skipped, and a listing that fails gives an empty map.
        std::map<std::string, std::string> out;
        CStringArray names;
        if (ListFiles((m_folder + "data").c_str(), "*.*", names)) {
            for (INT_PTR i = 0; i < names.GetSize(); ++i) {
                std::string name = names[i].str();
                if (name != "." && name != "..")
                    out[name] = hxtest::ReadFileBytes(DataPath(name));
            }
        }
        return out;
    }

    // Names matching the pattern, in the order the listing gives them. Tests compare these vectors
    // in that order. The result is empty when the listing fails.
    std::vector<std::string> Listed(const char* pattern) const
    {
        CStringArray names;
        std::vector<std::string> out;
        if (ListFiles((m_folder + "data").c_str(), pattern, names))
            for (INT_PTR i = 0; i < names.GetSize(); ++i)
                out.push_back(names[i].str());
        return out;
    }

    std::string m_out;
};

} // namespace

TEST_F(BundleTest, ExportCarriesEveryGroupAndDeviceFileAsStored)
{
    FillDataSet();
    std::string bundle = m_out + "all.hme";
    RecordingProgress progress;
    ASSERT_TRUE(m_store.ExportBundle(bundle.c_str(), &progress));
    // The range is 0 to 5, the number of files carried: three group files and two device files.
    // The last report lands on the upper end.
    EXPECT_EQ(progress.lower, 0);
    EXPECT_EQ(progress.upper, 5);
    EXPECT_EQ(progress.positions.back(), 5);

    // Expected bundle: group files first, then device files. Each is a FILE_NAME line between file
    // tags, followed by its bytes exactly as stored. Since the whole bundle must match, no other
    // file of the data folder may appear in it.
    std::string expected;
    std::vector<std::string> names = Listed("GRP_*.dat");
    ASSERT_EQ(names.size(), 3u);
    for (const std::string& name : Listed("DVI_*.dat"))
        names.push_back(name);
    for (const std::string& name : names)
        expected += "[DIVIDE-FILE]\r\nFILE_NAME=" + name + "\r\n" + hxtest::ReadFileBytes(DataPath(name)) +
                    "[/DIVIDE-FILE]\r\n";
    EXPECT_EQ(hxtest::ReadFileBytes(bundle), expected);
}

TEST_F(BundleTest, ExportNeedsGroupAndDeviceFiles)
{
    std::string bundle = m_out + "none.hme";
    DeviceInfo core = dstest::MakeDevice("core1", "10.0.0.1");
    ASSERT_TRUE(m_store.WriteDeviceSection(DEVICE_KIND_REL, &core));
    // With a device file but no group file, export fails and leaves no bundle behind.
    EXPECT_FALSE(m_store.ExportBundle(bundle.c_str(), nullptr));
    EXPECT_FALSE(hxtest::FileExists(bundle));

    Put("GRP_DVI_REL.dat", {"GRP_DVI_LINK=LAST", "[/DIVIDE-GRP]"}, false);
    DeleteFileA(DataPath("DVI_REL_core1.dat").c_str());
    // Now there is a group file but no device file, and export must still fail with no bundle
    // written.
    EXPECT_FALSE(m_store.ExportBundle(bundle.c_str(), nullptr));
    EXPECT_FALSE(hxtest::FileExists(bundle));
}

TEST_F(BundleTest, ExportReplacesAReadOnlyBundleButNeverWritesIntoTheDataFolder)
{
    FillDataSet();
    std::string bundle = m_out + "old.hme";
    ASSERT_TRUE(hxtest::WriteFileBytes(bundle, "old content\r\n"));
    // The read-only bit makes a plain open for writing fail. Export must still replace the old
    // file.
    SetFileAttributesA(bundle.c_str(), FILE_ATTRIBUTE_READONLY);
    EXPECT_TRUE(m_store.ExportBundle(bundle.c_str(), nullptr));
    // rfind with position 0 only checks that the bundle now starts with a file tag, which shows
    // the old content is gone.
    EXPECT_EQ(hxtest::ReadFileBytes(bundle).rfind("[DIVIDE-FILE]\r\n", 0), 0u);

    // A bundle at the root of a drive is written beside its target like any other.
    EXPECT_TRUE(m_store.ExportBundle("C:\\hx-root.hme", nullptr));
    EXPECT_EQ(hxtest::ReadFileBytes("C:\\hx-root.hme"), hxtest::ReadFileBytes(bundle));
    // Removes the file written at the drive root, so nothing is left outside the temp folders.
    DeleteFileA("C:\\hx-root.hme");

    std::map<std::string, std::string> before = DataFiles();
    // Targets inside the data folder are refused in any form: an existing device file, a new name,
    // or a path that climbs out with .. and back in. Every data file must keep its bytes.
    for (std::string inside : {DataPath("DVI_REL_core1.dat"), DataPath("x.hme"), m_folder + "data\\..\\data\\y.hme"})
        EXPECT_FALSE(m_store.ExportBundle(inside.c_str(), nullptr)) << inside;
    EXPECT_EQ(DataFiles(), before);
}

TEST_F(BundleTest, ExportThenImportGivesBackEveryFileByteForByte)
{
    FillDataSet();
    // Taken before the export, so that after the later changes the import can be checked against
    // it file by file.
    std::map<std::string, std::string> exported = DataFiles();
    std::string bundle = m_out + "round.hme";
    ASSERT_TRUE(m_store.ExportBundle(bundle.c_str(), nullptr));

    // Changes after the export: one device more, one gone, settings and password changed.
    DeviceInfo extra = dstest::MakeDevice("extra", "10.0.0.9");
    ASSERT_TRUE(m_store.WriteDeviceSection(DEVICE_KIND_VTL, &extra));
    ASSERT_TRUE(m_store.DeleteDevice(DEVICE_KIND_REL, "core1"));
    m_store.SetTerminalFontSize(20);
    ASSERT_TRUE(m_store.SetPassword("changed"));
    std::string settings = hxtest::ReadFileBytes(DataPath("CNF_SYS.dat"));
    std::string password = hxtest::ReadFileBytes(DataPath("delf.dat"));

    RecordingProgress progress;
    // Import progress counts bundle lines, not files. The upper end and the last position both
    // equal the number of lines read without deciphering.
    EXPECT_TRUE(m_store.ImportBundle(bundle.c_str(), &progress));
    int lines = static_cast<int>(dstest::FileLines(bundle, false).size());
    EXPECT_EQ(progress.upper, lines);
    EXPECT_EQ(progress.positions.back(), lines);

    std::map<std::string, std::string> imported = DataFiles();
    // Settings and password are not in the bundle, so they keep the values set after the export.
    // Every other exported file comes back byte for byte.
    for (const auto& entry : exported) {
        if (entry.first == "CNF_SYS.dat" || entry.first == "delf.dat")
            continue;
        EXPECT_EQ(imported[entry.first], entry.second) << entry.first;
    }
    // The import replaces the set of device files rather than adding to it. A device made after
    // the export is therefore gone.
    EXPECT_EQ(imported.count("DVI_VTL_extra.dat"), 0u);
    EXPECT_EQ(imported["CNF_SYS.dat"], settings);
    EXPECT_EQ(imported["delf.dat"], password);
    // The password read back is the one set after the export, matching the delf.dat bytes kept
    // above.
    EXPECT_STREQ(m_store.GetPassword(), "changed");
}

// A data file that cannot be replaced (held open by another program) keeps its bytes and its
// attributes, and the import reports the failure.
TEST_F(BundleTest, AFileTheImportCannotReplaceKeepsItsAttributes)
{
    FillDataSet();
    std::string bundle = m_out + "held.hme";
    ASSERT_TRUE(m_store.ExportBundle(bundle.c_str(), nullptr));
    const std::string held = DataPath("GRP_DVI_NT.dat");
    const std::string before = hxtest::ReadFileBytes(held);
    const DWORD kept = FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN;
    ASSERT_TRUE(SetFileAttributesA(held.c_str(), kept));
    // Opened with read sharing only. While this handle lives, any other open that asks for write
    // or delete access fails.
    HANDLE holder = CreateFileA(held.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(holder, INVALID_HANDLE_VALUE);
    EXPECT_FALSE(m_store.ImportBundle(bundle.c_str(), nullptr));
    CloseHandle(holder);
    EXPECT_EQ(hxtest::ReadFileBytes(held), before);
    // Only the two bits set above are checked; any other bits are masked off.
    EXPECT_EQ(GetFileAttributesA(held.c_str()) & kept, kept);
    // Clears the bits so the file can be deleted later.
    SetFileAttributesA(held.c_str(), FILE_ATTRIBUTE_NORMAL);
}

// Sections written by hand in the shape the store writes: an empty group file (one not yet saved), a
// device file with its section and a port, empty lines around the sections.
TEST_F(BundleTest, ImportTakesWellFormedSections)
{
    FillDataSet();
    std::string bundle = m_out + "hand.hme";
    std::string device = StoredBytes(dstest::DeviceSection(dstest::MakeDevice("srv", "10.0.0.7")));
    device += StoredBytes(dstest::PortSection(dstest::MakePort("10.0.0.7", "COM1", "1")));
    // The bundle opens with an empty line and has another between its two sections. The group
    // file's section has no body at all.
    ASSERT_TRUE(hxtest::WriteFileBytes(bundle, "\r\n[DIVIDE-FILE]\r\nFILE_NAME=DVI_NT_srv.dat\r\n" + device +
                                                   "[/DIVIDE-FILE]\r\n\r\n"
                                                   "[DIVIDE-FILE]\r\nFILE_NAME=GRP_DVI_NT.dat\r\n[/DIVIDE-FILE]\r\n"));
    EXPECT_TRUE(m_store.ImportBundle(bundle.c_str(), nullptr));
    // Only the imported files remain. The device and group files written by FillDataSet are gone.
    EXPECT_EQ(Listed("DVI_*.dat"), (std::vector<std::string>{"DVI_NT_srv.dat"}));
    EXPECT_EQ(Listed("GRP_*.dat"), (std::vector<std::string>{"GRP_DVI_NT.dat"}));
    EXPECT_EQ(hxtest::ReadFileBytes(DataPath("DVI_NT_srv.dat")), device);
    // A section with no body gives an empty file.
    EXPECT_EQ(hxtest::ReadFileBytes(DataPath("GRP_DVI_NT.dat")), "");
}

// A bundle that lost or gained a line on its way reads as files other than those exported: it is
// refused before anything is changed, whichever file the damage lies in.
TEST_F(BundleTest, ADamagedBundleIsRefusedWithNothingChanged)
{
    FillDataSet();
    // A branch of two groups, one of them nested, with devices in each.
    Put("GRP_DVI_REL.dat",
        {"GRP_DVI_LINK=CHILD", "GRP_DVI_NAME=north", "GRP_DVI_ATTR=33620239", "[/DIVIDE-GRP]",
         "GRP_DVI_LINK=CHILD", "GRP_DVI_NAME=core1", "GRP_DVI_ATTR=50397707", "[/DIVIDE-GRP]",
         "GRP_DVI_LINK=NEXT", "GRP_DVI_NAME=inner", "GRP_DVI_ATTR=33620239", "[/DIVIDE-GRP]",
         "GRP_DVI_LINK=CHILD", "GRP_DVI_NAME=edge2", "GRP_DVI_ATTR=50397707", "[/DIVIDE-GRP]",
         "GRP_DVI_LINK=PARENT", "[/DIVIDE-GRP]", "GRP_DVI_LINK=PARENT", "[/DIVIDE-GRP]",
         "GRP_DVI_LINK=NEXT", "GRP_DVI_NAME=south", "GRP_DVI_ATTR=-2147483633", "[/DIVIDE-GRP]",
         "GRP_DVI_LINK=PARENT", "[/DIVIDE-GRP]", "GRP_DVI_LINK=LAST", "[/DIVIDE-GRP]"},
        false);
    DeviceInfo edge = dstest::MakeDevice("edge2", "10.0.0.2");
    ASSERT_TRUE(m_store.WriteDeviceSection(DEVICE_KIND_REL, &edge));
    std::string bundle = m_out + "exported.hme";
    ASSERT_TRUE(m_store.ExportBundle(bundle.c_str(), nullptr));
    // The exported bundle read as lines without deciphering. Every damaged copy is built from
    // this.
    const std::vector<std::string> exported = dstest::FileLines(bundle, false);
    // The store changes after the export, so that a refused import is seen to keep today's files.
    ASSERT_TRUE(m_store.AppendPort(DEVICE_KIND_REL, "edge2", dstest::MakePort("10.0.0.2", "COM2", "2")));
    const std::map<std::string, std::string> before = DataFiles();

    // Tags inside device files are stored enciphered, and the bundle carries them as stored. So
    // they are looked up here in encoded form.
    auto enc = [](const char* line) { return CHMFile::Encode(line, TRUE); };
    // Returns the index of the (after+1)-th line equal to line, or one past the end when there are
    // fewer; the size check in the loop turns that into a failed assertion. Example: for
    // at("[/DIVIDE-GRP]", 2), seen goes from -1 to 0, 1 and 2 on three matches and stops at the
    // third record end in the bundle.
    auto at = [&](const std::string& line, int after = 0) {
        size_t found = 0;
        for (int seen = -1; found < exported.size(); ++found)
            if (exported[found] == line && ++seen == after)
                break;
        return found;
    };
    struct Damage {
        const char* what;
        size_t line;             // removed, or the line before which one is put
        const char* inserted;    // nullptr: the line is removed
    };
    // The line right after edge2's FILE_NAME line, which is the first stored line of its device
    // file.
    const size_t deviceSection = at("FILE_NAME=DVI_REL_edge2.dat") + 1;
    // Each damage removes one line, or puts one line before the given index. The damage falls in a
    // group file, a device file or the space between sections.
    const Damage damages[] = {
        {"the tag in front of a device file", at("FILE_NAME=DVI_REL_edge2.dat") - 1, nullptr},
        {"a group name", at("GRP_DVI_NAME=inner"), nullptr},
        {"a group's data word", at("GRP_DVI_ATTR=50397707", 1), nullptr},
        {"a group record's end", at("[/DIVIDE-GRP]", 2), nullptr},
        {"the branch's last record", at("GRP_DVI_LINK=LAST"), nullptr},
        {"a link up too many", at("GRP_DVI_LINK=LAST"), "GRP_DVI_LINK=PARENT"},
        {"a group's data word that is no number", at("GRP_DVI_ATTR=50397707", 1), "GRP_DVI_ATTR=core"},
        {"the device section's tag", deviceSection, nullptr},
        {"the device section's end", at(enc("[/DIVIDE-DVI]"), 0), nullptr},
        {"a port section's end", at(enc("[/DIVIDE-POT]")), nullptr},
        {"a line between sections", at("[DIVIDE-FILE]", 3), "notes"},
    };
    for (const Damage& damage : damages) {
        ASSERT_LT(damage.line, exported.size()) << damage.what;
        // Each damage is applied to a fresh copy of the exported lines, so damages never add up.
        std::vector<std::string> damaged = exported;
        if (damage.inserted)
            damaged.insert(damaged.begin() + damage.line, damage.inserted);
        else
            damaged.erase(damaged.begin() + damage.line);
        std::string path = m_out + "damaged.hme";
        // Written back unenciphered with line ends, the same form FileLines read it in.
        ASSERT_TRUE(hxtest::WriteFileBytes(path, StoredBytes(damaged, false)));
        EXPECT_FALSE(m_store.ImportBundle(path.c_str(), nullptr)) << damage.what;
        // The port appended after the export must still be there, along with every other data file
        // unchanged.
        EXPECT_EQ(DataFiles(), before) << damage.what;
    }
    // The bundle as exported still imports.
    EXPECT_TRUE(m_store.ImportBundle(bundle.c_str(), nullptr));
    EXPECT_EQ(hxtest::ReadFileBytes(DataPath("GRP_DVI_REL.dat")), before.at("GRP_DVI_REL.dat"));
}

TEST_F(BundleTest, AFaultyBundleChangesNothing)
{
    FillDataSet();
    std::map<std::string, std::string> before = DataFiles();
    const char* open = "[DIVIDE-FILE]\r\n";
    const char* close = "[/DIVIDE-FILE]\r\n";
    // Every faulty bundle starts with this well-formed section. A refusal therefore has to come
    // from checking the whole bundle before any file is written.
    std::string good = std::string(open) + "FILE_NAME=DVI_REL_ok.dat\r\nx\r\n" + close;
    // The cases, in order: names leading out of the data folder, the settings and password files,
    // a wrong extension, a drive path, and names whose device part holds .., a folder or a stream
    // colon. Then an empty name, a missing FILE_NAME key, a name differing from the first only in
    // case, an unclosed section, a section opened inside another, a bundle ending on an open tag,
    // and files with no section at all.
    std::vector<std::string> bundles = {
        good + open + "FILE_NAME=..\\evil.dat\r\n" + close,
        good + open + "FILE_NAME=..\\data\\DVI_REL_x.dat\r\n" + close,
        good + open + "FILE_NAME=CNF_SYS.dat\r\n" + close,
        good + open + "FILE_NAME=delf.dat\r\n" + close,
        good + open + "FILE_NAME=GRP_x.txt\r\n" + close,
        good + open + "FILE_NAME=C:\\DVI_x.dat\r\n" + close,
        // A valid prefix and ending around a path separator: the device-name check must stop these.
        good + open + "FILE_NAME=DVI_REL_..\\..\\evil.dat\r\n" + close,
        good + open + "FILE_NAME=GRP_../../evil.dat\r\n" + close,
        good + open + "FILE_NAME=DVI_REL_sub\\x.dat\r\n" + close,
        good + open + "FILE_NAME=DVI_REL_x:stream.dat\r\n" + close,
        good + open + "FILE_NAME=\r\n" + close,
        good + open + "NAME=DVI_REL_y.dat\r\n" + close,
        good + open + "FILE_NAME=DVI_REL_OK.dat\r\n" + close,  // the same file twice
        good + open + "FILE_NAME=DVI_REL_open.dat\r\nno closing tag\r\n",
        good + open + "FILE_NAME=DVI_REL_a.dat\r\n" + open + "FILE_NAME=DVI_REL_b.dat\r\n" + close,
        good + open,
        // Files with no section at all: taken, they would empty the data folder.
        "",
        "a text file\r\nof two lines\r\n",
        std::string("before\r\n") + close + "after\r\n",
    };
    for (size_t i = 0; i < bundles.size(); ++i) {
        std::string bundle = m_out + "bad.hme";
        ASSERT_TRUE(hxtest::WriteFileBytes(bundle, bundles[i]));
        EXPECT_FALSE(m_store.ImportBundle(bundle.c_str(), nullptr)) << i;
        EXPECT_EQ(DataFiles(), before) << i;
    }
    // Neither the program folder nor its parent may have gained the file that the traversal names
    // point at.
    EXPECT_FALSE(hxtest::FileExists(m_folder + "evil.dat"));
    EXPECT_FALSE(hxtest::FileExists(m_folder + "..\\evil.dat"));

    std::string missing = m_out + "missing.hme";
    // A missing bundle is an error, and the import must not create it.
    EXPECT_FALSE(m_store.ImportBundle(missing.c_str(), nullptr));
    EXPECT_FALSE(hxtest::FileExists(missing));
    EXPECT_EQ(DataFiles(), before);
}

TEST_F(BundleTest, ProgressIsReportedWhileTheDataFilesAreFree)
{
    FillDataSet();
    std::string bundle = m_out + "busy.hme";
    // Each report spawns a writer thread. A blocked count above zero means the store was holding
    // its files during a report. importProgress is destroyed first, and each object waits for its
    // own blocked threads.
    BusyProgress exportProgress(&m_store);
    EXPECT_TRUE(m_store.ExportBundle(bundle.c_str(), &exportProgress));
    BusyProgress importProgress(&m_store);
    EXPECT_TRUE(m_store.ImportBundle(bundle.c_str(), &importProgress));
    EXPECT_GT(exportProgress.reports, 0);
    EXPECT_GT(importProgress.reports, 0);
    EXPECT_EQ(exportProgress.blocked, 0);
    EXPECT_EQ(importProgress.blocked, 0);
}

TEST_F(BundleTest, ProgressReportsOnlyChangesOfTheShownPercentage)
{
    FillDataSet();
    // Enough devices and ports for thousands of bundle lines.
    for (int n = 0; n < 40; ++n) {
        std::string name = "dev" + std::to_string(n);
        DeviceInfo device = dstest::MakeDevice(name.c_str(), "10.0.1.1");
        ASSERT_TRUE(m_store.WriteDeviceSection(DEVICE_KIND_REL, &device));
        dstest::PortList ports;
        for (int p = 0; p < 8; ++p)
            ports.Add(dstest::MakePort("10.0.1.1", ("P" + std::to_string(p)).c_str(), "1"));
        ASSERT_TRUE(m_store.AppendPorts(DEVICE_KIND_REL, name.c_str(), &ports.list));
    }
    // With 40 devices of 8 ports added, the bundle runs past 5000 lines, far more than the 101
    // reports one per percentage would allow.
    std::string bundle = m_out + "many.hme";
    RecordingProgress exported;
    ASSERT_TRUE(m_store.ExportBundle(bundle.c_str(), &exported));
    RecordingProgress imported;
    ASSERT_TRUE(m_store.ImportBundle(bundle.c_str(), &imported));
    ASSERT_GT(imported.upper, 5000);

    for (const RecordingProgress* progress : {&exported, &imported}) {
        ASSERT_FALSE(progress->positions.empty());
        EXPECT_EQ(progress->positions.front(), 0);
        EXPECT_EQ(progress->positions.back(), progress->upper);
        // Percentages run from 0 to 100, so an operation that reports only on a change makes at
        // most 101 reports. The import, with more lines than percentages, must reach every one of
        // them.
        EXPECT_LE(progress->positions.size(), 101u);
        int shown = -1;
        for (int position : progress->positions) {
            // Computed in 64 bits, so 100 times a large position cannot overflow. Example: with
            // upper 5200, positions 52 and 103 both show 1%, so reporting both would fail the
            // check below.
            int percent = static_cast<int>(100LL * position / progress->upper);
            EXPECT_GT(percent, shown) << position;
            shown = percent;
        }
    }
    // Every percentage of the import is shown on its way.
    EXPECT_EQ(imported.positions.size(), 101u);
}
