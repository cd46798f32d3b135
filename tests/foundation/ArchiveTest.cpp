// The resource archive: opening checks, lookup, reading entries, and the writer.
#include "foundation/DataSource.h"
#include "foundation/FileFolder.h"
#include "foundation/ArchiveCheck.h"

#include "tests/common/TempFolder.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

// Copies a string's bytes into the vector form that archive entries and EntryCheck take.
std::vector<uint8_t> Bytes(std::string_view s)
{
    return {s.begin(), s.end()};
}

// Builds an 8-byte archive header of four 16-bit fields, each written low byte first. In the
// headers that open here the fourth field is the count's complement: count 2 goes with 0xFFFD, and
// count 3 with 0x0003 fails as wrong sizing.
std::string Header(uint16_t label, uint16_t version, uint16_t count, uint16_t check)
{
    std::string h;
    for (uint16_t v : {label, version, count, check}) {
        h.push_back(static_cast<char>(v & 0xFF));
        h.push_back(static_cast<char>(v >> 8));
    }
    return h;
}

// One raw directory entry; check 0 is an archive written without checks.
std::string Entry(std::string_view name, int32_t offset, int32_t size, uint8_t lengthByte = 0, int32_t check = 0)
{
    // A directory entry is 48 bytes: a length byte at 0, the name from byte 1 up to offset 36,
    // then offset, size and check as 32-bit little-endian values at 36, 40 and 44. Offsets count
    // from the start of the data area after the directory.
    std::string e(48, '\0');
    // A nonzero lengthByte replaces the real name length, so a test can claim a name longer than
    // the field holds.
    e[0] = static_cast<char>(lengthByte ? lengthByte : name.size());
    std::copy(name.begin(), name.end(), e.begin() + 1);
    for (int i = 0; i < 4; ++i) {
        e[36 + i] = static_cast<char>(static_cast<uint32_t>(offset) >> (8 * i));
        e[40 + i] = static_cast<char>(static_cast<uint32_t>(size) >> (8 * i));
        e[44 + i] = static_cast<char>(static_cast<uint32_t>(check) >> (8 * i));
    }
    return e;
}

// Returns the opener's EFileFolderError message, or "opened" if construction succeeds; any other
// exception leaves this function, which the missing-file case relies on.
std::string OpenError(const std::filesystem::path& path)
{
    try {
        TFileFolder archive(path);
    } catch (const EFileFolderError& e) {
        return e.what();
    }
    return "opened";
}

TEST(FileFolderOpen, HeaderAndDirectoryChecks)
{
    TTempFolder folder;
    // The cases run in order from a file too short for a header to one the opener accepts: a
    // header with count 3 but no directory bytes, then a count whose directory is shorter than the
    // count requires.
    const std::pair<std::string, const char*> cases[] = {
        {"90\0\0", "Cannot open FileFolder (wrong file size)"},
        {Header(0x3930, 0, 0, 0xFFFF), "Cannot open FileFolder (broked label)"},  // "09"
        {Header(0x3039, 1, 0, 0xFFFF), "Cannot open FileFolder (wrong version)"},
        {Header(0x3039, 0, 3, 0x0003), "Cannot open FileFolder (wrong sizing)"},
        {Header(0x3039, 0, 3, 0xFFFC) + Entry("a", 0, 0), "Cannot open Dir (wrong size)"},
        {Header(0x3039, 0, 0, 0xFFFF), "opened"},
    };
    for (const auto& [bytes, message] : cases) {
        // Each case overwrites the same game.zxc, so no case can see an earlier case's bytes.
        auto path = folder.Write("game.zxc", bytes);
        EXPECT_EQ(OpenError(path), message);
    }
    // A missing file fails as a system error, not as an archive format error.
    EXPECT_THROW(TFileFolder(folder / "missing.zxc"), std::system_error);
}

TEST(FileFolderOpen, EmptyArchiveFindsNothing)
{
    TTempFolder folder;
    TFileFolder archive(folder.Write("game.zxc", Header(0x3039, 0, 0, 0xFFFF)));
    EXPECT_EQ(archive.FindFile("efMove.xml"), -1);
    EXPECT_EQ(archive.GetFileStream("efMove.xml"), nullptr);
    // LoadFile throws on an unknown name, where FindFile gives -1 and GetFileStream gives nullptr.
    EXPECT_THROW(archive.LoadFile("efMove.xml"), EFileFolderError);
}

class FileFolderRead : public ::testing::Test {
protected:
    void SetUp() override
    {
        // WriteFileFolder lays entries out in the given order, so the accented name is found at
        // index 2 below.
        WriteFileFolder(folder_ / "game.zxc", {{"efMove.xml", Bytes("<move/>")},
                                               {"Empty.txt", {}},
                                               {"\xC3\x89t\xC3\xA9.png", Bytes("accented")},
                                               {"Last.bin", Bytes("0123456789")}});
    }
    TTempFolder folder_;
};

TEST_F(FileFolderRead, LookupIgnoresAsciiCaseOnly)
{
    TFileFolder archive(folder_ / "game.zxc");
    EXPECT_EQ(archive.Count(), 4);
    EXPECT_EQ(archive.FindFile("efMove.xml"), 0);
    EXPECT_EQ(archive.FindFile("EFMOVE.XML"), 0);
    EXPECT_EQ(archive.FindFile("efmove.xml"), 0);
    EXPECT_EQ(archive.FindFile("\xC3\x89T\xC3\xA9.PNG"), 2);
    // Only ASCII letters fold, so the two-byte accented capital and its small form count as
    // different names.
    EXPECT_EQ(archive.FindFile("\xC3\xA9t\xC3\xA9.png"), -1);  // bytes above 127 must match
    EXPECT_EQ(archive.FindFile("efMove.xm"), -1);
    // 36 characters is one more than the name field holds, so no stored name can match it.
    EXPECT_EQ(archive.FindFile(std::string(36, 'a')), -1);
}

TEST_F(FileFolderRead, StreamsAreReReadAndReused)
{
    TFileFolder archive(folder_ / "game.zxc");
    TMemoryStream* first = archive.GetFileStream("EFMOVE.xml");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->View(), "<move/>");
    // Writing into the stream changes only the in-memory copy; the next request must hand back the
    // same object, read from the archive again and rewound.
    first->SetPosition(3);
    first->Write("XX", 2);
    TMemoryStream* second = archive.GetFileStream("efMove.xml");
    EXPECT_EQ(second, first);
    EXPECT_EQ(second->Position(), 0u);
    EXPECT_EQ(second->View(), "<move/>");
    TMemoryStream* empty = archive.GetFileStream("Empty.txt");
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->Size(), 0u);
    EXPECT_EQ(archive.GetFileStream("Last.bin")->View(), "0123456789");
}

TEST_F(FileFolderRead, FirstOfTwoEqualNamesWins)
{
    // Both entries fold to one name; lookup must return the first in directory order. Entry 0
    // holds "1" and entry 1 holds "2", from the two data bytes.
    std::string raw = Header(0x3039, 0, 2, 0xFFFD) + Entry("A.txt", 0, 1) + Entry("a.TXT", 1, 1) + "12";
    TFileFolder archive(folder_.Write("dup.zxc", raw));
    EXPECT_EQ(archive.FindFile("a.txt"), 0);
    EXPECT_EQ(archive.GetFileStream("A.TXT")->View(), "1");
}

TEST_F(FileFolderRead, DamagedEntriesFailWithoutReadingOutside)
{
    // Each entry is broken in its own way; the data area holds 4 bytes.
    std::string raw = Header(0x3039, 0, 5, 0xFFFA) + Entry("past.end", 2, 3) + Entry("negative.size", 0, -1) +
                      Entry("negative.offset", -300, 2) + Entry("huge.size", 0, 0x7FFFFFFF) +
                      Entry("longname", 0, 4, 200) + "abcd";
    // Opening succeeds although every entry is bad, because these checks happen only when an entry
    // is loaded.
    TFileFolder archive(folder_.Write("bad.zxc", raw));
    // past.end ends at byte 5 of a 4-byte data area; huge.size would overflow a 32-bit offset plus
    // size; the two negative values must not be read as huge unsigned ones.
    for (const char* name : {"past.end", "negative.size", "negative.offset", "huge.size"}) {
        try {
            archive.LoadFile(name);
            ADD_FAILURE() << name << " loaded";
        } catch (const EFileFolderError& e) {
            EXPECT_STREQ(e.what(), "Cannot load file (wrong file size)") << name;
        }
    }
    // A length byte beyond the field is cut to the field's 35 bytes.
    EXPECT_EQ(archive.Entry(4).FileName().size(), 35u);
    EXPECT_THROW(archive.LoadFile("nothing.here"), EFileFolderError);
}

TEST_F(FileFolderRead, TruncatedArchiveLeavesTheBufferEmpty)
{
    // The entry asks for 10 bytes where only 3 follow the directory; loading must throw instead of
    // returning a short stream.
    std::string raw = Header(0x3039, 0, 1, 0xFFFE) + Entry("cut.bin", 0, 10) + "abc";
    TFileFolder archive(folder_.Write("cut.zxc", raw));
    EXPECT_THROW(archive.GetFileStream("cut.bin"), EFileFolderError);
}

// What opening lets through, because whole entries of such an archive still read, the
// entry check refuses: the game asks for it before it trusts the archive with start-up.
TEST(FileFolderCheck, EveryEntryMustLieInsideTheFile)
{
    TTempFolder folder;
    // whole is 8 header bytes, 96 directory bytes and 7 data bytes, 111 in all, which gives the
    // byte counts in the messages below: cutting 2 bytes leaves 109 while b.ogg ends at 104 + 3 +
    // 4 = 111.
    const std::string whole = Header(0x3039, 0, 2, 0xFFFD) + Entry("a.xml", 0, 3) + Entry("b.ogg", 3, 4) + "abcdefg";
    // checked differs from whole only in the check words, computed by EntryCheck over each entry's
    // real bytes.
    const std::string checked = Header(0x3039, 0, 2, 0xFFFD) + Entry("a.xml", 0, 3, 0, EntryCheck(Bytes("abc"))) +
                                Entry("b.ogg", 3, 4, 0, EntryCheck(Bytes("defg")));
    struct TCase {
        const char* What;
        std::string Bytes;
        const char* Error;  // nullptr: the check passes
    };
    // Trailing bytes pass, and a changed byte passes only when its entry's check is 0. The last
    // case adds 56 to both 0x7FFFFFF0 values to get 4294967320, so the end is summed without
    // 32-bit overflow.
    const TCase cases[] = {
        {"whole", whole, nullptr},
        {"trailing bytes", whole + "zz", nullptr},
        {"data cut short", whole.substr(0, whole.size() - 2),
         "Cannot open FileFolder (entry \"b.ogg\" ends at byte 111 of a file of 109 bytes)"},
        {"no data at all", whole.substr(0, 8 + 2 * 48),
         "Cannot open FileFolder (entry \"a.xml\" ends at byte 107 of a file of 104 bytes)"},
        {"checked entries whole", checked + "abcdefg", nullptr},
        {"a byte changed under its check", checked + "abcdeFg",
         "Cannot open FileFolder (entry \"b.ogg\" is damaged: its bytes do not match their check)"},
        {"a byte changed in an archive without checks", whole.substr(0, whole.size() - 2) + "Fg", nullptr},
        {"negative size", Header(0x3039, 0, 1, 0xFFFE) + Entry("n.png", 0, -1),
         "Cannot open FileFolder (entry \"n.png\" has a negative offset or size)"},
        {"negative offset", Header(0x3039, 0, 1, 0xFFFE) + Entry("n.png", -56, 4) + "abcd",
         "Cannot open FileFolder (entry \"n.png\" has a negative offset or size)"},
        {"offset beyond 2 GiB", Header(0x3039, 0, 1, 0xFFFE) + Entry("big.bin", 0x7FFFFFF0, 0x7FFFFFF0),
         "Cannot open FileFolder (entry \"big.bin\" ends at byte 4294967320 of a file of 56 bytes)"},
    };
    for (const TCase& c : cases) {
        TFileFolder archive(folder.Write("game.zxc", c.Bytes));
        if (!c.Error) {
            // Each case reopens a fresh archive; CheckEntries is a separate call that the
            // constructor does not make for these inputs.
            EXPECT_NO_THROW(archive.CheckEntries()) << c.What;
            continue;
        }
        try {
            archive.CheckEntries();
            ADD_FAILURE() << c.What << " passed";
        } catch (const EFileFolderError& e) {
            EXPECT_STREQ(e.what(), c.Error) << c.What;
        }
    }
}

TEST(FileFolderOpen, OnlyARegularFileOpens)
{
    TTempFolder folder;
    // The FIFO and the directory carry the archive's extension, so only the file type can reject
    // them.
    ASSERT_EQ(::mkfifo((folder / "pipe.zxc").c_str(), 0644), 0);
    std::filesystem::create_directory(folder / "folder.zxc");
    // The pipe has no writer: an open that waited for one would never return.
    for (const char* name : {"pipe.zxc", "folder.zxc"}) {
        try {
            TFileFolder archive(folder / name);
            ADD_FAILURE() << name << " opened";
        } catch (const std::system_error& e) {
            EXPECT_NE(std::string(e.what()).find("not a regular file"), std::string::npos) << e.what();
        }
    }
}

// An entry cut short after the archive was opened: the reader's error names the entry,
// the archive and the cause, which is all a log line has to go on.
TEST(DataSource, ACutEntryIsNamedWithItsCause)
{
    TTempFolder folder;
    WriteFileFolder(folder / "game.zxc", {{"click.ogg", Bytes("click")}, {"Last.ogg", Bytes("0123456789")}});
    TDataSource archive(std::make_unique<TFileFolder>(folder / "game.zxc"));
    // Cutting 4 bytes after opening damages only Last.ogg, the last entry; click.ogg still lies
    // wholly inside the file.
    std::filesystem::resize_file(folder / "game.zxc", std::filesystem::file_size(folder / "game.zxc") - 4);
    std::string error;
    // Read reports failure through its result and fills the error string, without throwing.
    EXPECT_TRUE(archive.Read("click.ogg", &error));
    EXPECT_FALSE(archive.Read("Last.ogg", &error));
    EXPECT_EQ(error, "Cannot read \"Last.ogg\" from \"" + (folder / "game.zxc").string() +
                         "\": Cannot load file (wrong file size)");
    // Opening it again finds the damage at once, and keeps the old archive.
    EXPECT_THROW(archive.Reopen(), EFileFolderError);
    EXPECT_TRUE(archive.Read("click.ogg"));
}

TEST(FileFolderWrite, RefusesBadNames)
{
    TTempFolder folder;
    // Refused in turn: a 36-character name, an empty name, two names that differ only in ASCII
    // case, and a name with a path separator. The failure message shows the last entry's name.
    const std::vector<std::vector<TArchiveEntry>> refused = {
        {{std::string(36, 'n'), {}}},
        {{"", {}}},
        {{"a.png", {}}, {"A.PNG", {}}},
        {{"sub/a.png", {}}},
    };
    for (const auto& entries : refused)
        EXPECT_THROW(WriteFileFolder(folder / "x.zxc", entries), EFileFolderError) << entries.back().Name;
    // 35 characters, the full width of the name field, is accepted.
    EXPECT_NO_THROW(WriteFileFolder(folder / "x.zxc", {{std::string(35, 'n'), {}}}));
}

TEST(DataSource, ArchiveAndFolderFollowOneRule)
{
    TTempFolder folder;
    WriteFileFolder(folder / "game.zxc", {{"Shop.xml", Bytes("<ShopItems/>")}});
    std::filesystem::create_directory(folder / "data");
    folder.Write("data/Shop.xml", "<ShopItems/>");
    // secret.txt sits beside the data folder, so a path that climbs out of it must fail for both
    // sources.
    folder.Write("secret.txt", "outside");

    TDataSource archive(std::make_unique<TFileFolder>(folder / "game.zxc"));
    TDataSource plain(folder / "data");
    for (TDataSource* source : {&archive, &plain}) {
        EXPECT_TRUE(source->Exists("shop.XML"));
        auto bytes = source->Read("SHOP.xml");
        ASSERT_TRUE(bytes);
        EXPECT_EQ(std::string(bytes->begin(), bytes->end()), "<ShopItems/>");
        std::string error;
        EXPECT_FALSE(source->Read("Missing.xml", &error));
        EXPECT_FALSE(error.empty());
        EXPECT_FALSE(source->Read("../secret.txt"));
        // Names gives each file's stored spelling, not the case a lookup used.
        EXPECT_EQ(source->Names(), std::vector<std::string>{"Shop.xml"});
    }
    // Reopen on an undamaged archive keeps reads working.
    archive.Reopen();
    EXPECT_TRUE(archive.Read("Shop.xml"));
}

}  // namespace
