// The scrambling codec, the plain-text test, the character rotation and the data files.
#include "foundation/DataScramble.h"
#include "foundation/QelParser.h"

#include "tests/common/TempFolder.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Moves the bytes into a memory stream, scrambles them into a second stream and returns what the
// target holds. Each call also checks that the source is left with size zero and the target
// rewound to position 0, so the returned bytes are the whole output.
std::vector<uint8_t> Scrambled(std::vector<uint8_t> bytes, std::string_view key)
{
    TMemoryStream source(std::move(bytes)), target;
    ScrambleStream(source, target, key);
    EXPECT_EQ(source.Size(), 0u);
    EXPECT_EQ(target.Position(), 0u);
    return target.Bytes();
}

// Gives the result the tail of a scramble is expected to have: byte i is XORed with key byte i %
// 8. key8 must hold at least eight characters, and only the first eight are used.
std::vector<uint8_t> Xor(std::vector<uint8_t> bytes, std::string_view key8)
{
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] ^= static_cast<uint8_t>(key8[i % 8]);
    return bytes;
}

// The zero key leaves only the bit transposition to observe.
TEST(ScrambleStream, TranspositionOfOneBlock)
{
    // With a key of zero bytes only the bit transposition is left.
    const std::string zeros(8, '\0');
    // All eight bits of byte 0 set, every other byte zero, gives bit 0 set in each of the eight
    // bytes. This is what an 8 by 8 bit matrix turned over its diagonal would give.
    EXPECT_EQ(Scrambled({0xFF, 0, 0, 0, 0, 0, 0, 0}, zeros), (std::vector<uint8_t>(8, 0x01)));
    // Byte i holding only bit i lies on that diagonal, so the block comes out unchanged.
    EXPECT_EQ(Scrambled({0x01, 0x02, 0x04, 0x08, 0x10, 0x20, 0x40, 0x80}, zeros),
              (std::vector<uint8_t>{0x01, 0x02, 0x04, 0x08, 0x10, 0x20, 0x40, 0x80}));
}

// Bytes left over after the whole 8-byte blocks are XORed with the key and never transposed.
TEST(ScrambleStream, TailBlockIsOnlyXored)
{
    std::vector<uint8_t> seven = {1, 2, 3, 4, 5, 6, 7};
    // Seven bytes are all tail, so the whole output is the plain XOR.
    EXPECT_EQ(Scrambled(seven, kDataKey), Xor(seven, kDataKey));

    std::vector<uint8_t> nine = {1, 2, 3, 4, 5, 6, 7, 8, 9};
    std::vector<uint8_t> out = Scrambled(nine, kDataKey);
    ASSERT_EQ(out.size(), 9u);
    // Nine bytes make one full block and a one-byte tail. The tail byte, index 8, is XORed with
    // key byte 8 % 8 = 0.
    EXPECT_EQ(out[8], 9 ^ static_cast<uint8_t>(kDataKey[0]));
    // No input gives no output.
    EXPECT_EQ(Scrambled({}, kDataKey), std::vector<uint8_t>{});
}

// Scrambling twice with the same key must give back the input. Lengths 0 to 33 cover an empty
// input, a tail alone, whole blocks, and blocks followed by every tail size.
TEST(ScrambleStream, ItsOwnInverseForEveryLength)
{
    for (size_t length = 0; length <= 33; ++length) {
        std::vector<uint8_t> bytes(length);
        // i * 37 + 11 wraps modulo 256 through the cast, so the bytes vary without repeating in
        // short runs.
        for (size_t i = 0; i < length; ++i)
            bytes[i] = static_cast<uint8_t>(i * 37 + 11);
        EXPECT_EQ(Scrambled(Scrambled(bytes, kDataKey), kDataKey), bytes) << length;
    }
}

// Only the first eight key bytes count, so "abcdefghXYZW" scrambles as "abcdefgh" does. A shorter
// key is repeated to fill eight, so "ab" acts as "abababab".
TEST(ScrambleStream, KeyLengths)
{
    std::vector<uint8_t> block = {10, 20, 30, 40, 50, 60, 70, 80, 90};
    EXPECT_EQ(Scrambled(block, "abcdefghXYZW"), Scrambled(block, "abcdefgh"));
    EXPECT_EQ(Scrambled(block, ""), Scrambled(block, "11111111"));
    EXPECT_EQ(Scrambled(block, "ab"), Scrambled(block, "abababab"));
}

// IsPlainText needs every line break to be CR LF, while IsPlainTextAnyLineEnds also accepts a lone
// LF. A NUL or bell character fails both. UTF-8 bytes, a tab and a lone CR pass both.
TEST(IsPlainText, Cases)
{
    // The shipped data needs CR LF; the player's own files may have LF alone, as a file
    // edited on this system has.
    struct TCase {
        std::string_view Text;
        bool Plain, AnyLineEnds;
    } cases[] = {
        {"", true, true},
        {"a\r\nb", true, true},
        {"a\nb", false, true},
        {"\nstarts with LF", false, true},
        {"a\r\nb\nc", false, true},
        {std::string_view("\0", 1), false, false},
        {"\xC3\xA9", true, true},
        {"tab\there\r", true, true},
        {"bell\a", false, false},
    };
    for (const TCase& c : cases) {
        TMemoryStream stream(c.Text);
        stream.SetPosition(c.Text.size() / 2);
        EXPECT_EQ(IsPlainText(stream), c.Plain) << testing::PrintToString(std::string(c.Text));
        EXPECT_EQ(IsPlainTextAnyLineEnds(stream), c.AnyLineEnds) << testing::PrintToString(std::string(c.Text));
        EXPECT_EQ(stream.Position(), c.Text.size() / 2);
    }
}

// ShiftTextUp adds 51: 'a' 97 becomes 148 (0x94), space 32 becomes 'S' 83, and 'A' 65 becomes 't'
// 116. 205 would reach 256 and wraps to 32, as a rotation over the 224 codes 32 to 255 would. The
// round trip over all 256 codes and the unchanged tab, CR and LF follow from that.
TEST(ShiftText, RotationAndItsInverse)
{
    EXPECT_EQ(ShiftTextUp("abc"), "\x94\x95\x96");
    EXPECT_EQ(ShiftTextUp(" "), "S");
    EXPECT_EQ(ShiftTextUp("A"), "t");
    EXPECT_EQ(ShiftTextUp("\xCD"), " ");  // 205 wraps to 32
    EXPECT_EQ(ShiftTextDown("S"), " ");
    std::string all;
    for (int c = 0; c < 256; ++c)
        all.push_back(static_cast<char>(c));
    EXPECT_EQ(ShiftTextDown(ShiftTextUp(all)), all);
    EXPECT_EQ(ShiftTextUp("\t\r\n"), "\t\r\n");
}

// With the debug flag set, SaveDataXml writes the document as plain XML ending in CR LF. Without
// it, the saved bytes are no longer plain text. LoadDataXml reads back both files with the same
// key.
TEST(DataXml, DebugModeWritesPlainOtherwiseScrambled)
{
    TTempFolder folder;
    TQelParser document;
    document.AddChild("PlayersListXML")->AddAttribute("CurrentPlayer", "0");
    ASSERT_TRUE(SaveDataXml(document, folder / "plain.dat", kDataKey, true));
    ASSERT_TRUE(SaveDataXml(document, folder / "scrambled.dat", kDataKey, false));
    EXPECT_EQ(folder.Read("plain.dat"), "<PlayersListXML CurrentPlayer=\"0\" />\r\n");
    EXPECT_NE(folder.Read("scrambled.dat"), folder.Read("plain.dat"));
    EXPECT_FALSE(IsPlainText(TMemoryStream(folder.Read("scrambled.dat"))));

    for (const char* name : {"plain.dat", "scrambled.dat"}) {
        TQelParser read;
        ASSERT_TRUE(LoadDataXml(folder / name, kDataKey, read));
        ASSERT_EQ(read.ChildCount(), 1u) << name;
        EXPECT_EQ(read.GetChild(0)->AttributeValue("CurrentPlayer"), "0");
    }
}

// With the wrong key, LoadDataXml still returns true, but the element is absent from the tree. A
// missing file returns false, with an error naming the file.
TEST(DataXml, WrongKeyOrMissingFile)
{
    TTempFolder folder;
    TQelParser document;
    document.AddChild("GamePlayParams")->AddChild("Speed", "1");
    ASSERT_TRUE(SaveDataXml(document, folder / "GameParams.xml", kDataKey, false));
    TQelParser read;
    // The wrong key yields bytes that do not read as the saved element. The load does not report
    // that as a failure.
    ASSERT_TRUE(LoadDataXml(folder / "GameParams.xml", "otherkey", read));
    EXPECT_EQ(read.FindChildByName("GamePlayParams"), nullptr);
    std::string error;
    EXPECT_FALSE(LoadDataXml(folder / "missing.xml", kDataKey, read, &error));
    EXPECT_NE(error.find("missing.xml"), std::string::npos);
}

TEST(DataXml, FailedSaveKeepsTheOldFile)
{
    TTempFolder folder;
    folder.Write("players.dat", "old content");
    // Every temporary file has a name of its own, so none can be blocked in advance: the
    // folder refuses new files instead, and root, whom that does not stop, finds the old
    // file immutable (it cannot be replaced).
    ::chmod(folder.Path().c_str(), 0555);
    // The file is opened so that, under root, its immutable flag can be set and later cleared
    // through the same descriptor.
    const int old = ::open((folder / "players.dat").c_str(), O_RDONLY);
    int flags = 0;
    // The comma expression first ORs FS_IMMUTABLE_FL into the flags just read, then stores them.
    // immutable is true only if both ioctl calls succeed for root.
    const bool immutable = ::geteuid() == 0 && ::ioctl(old, FS_IOC_GETFLAGS, &flags) == 0 &&
                           (flags |= FS_IMMUTABLE_FL, ::ioctl(old, FS_IOC_SETFLAGS, &flags) == 0);
    // Root can write into a 0555 folder, so without an immutable file nothing would make the save
    // fail. The mode is restored first so the temporary folder can still be removed.
    if (::geteuid() == 0 && !immutable) {
        ::close(old);
        ::chmod(folder.Path().c_str(), 0755);
        GTEST_SKIP() << "root writes into a read-only folder, and this file system has no immutable files";
    }
    TQelParser document;
    document.AddChild("PlayersListXML");
    std::string error;
    EXPECT_FALSE(SaveDataXml(document, folder / "players.dat", kDataKey, false, &error));
    // The flag is cleared and the folder made writable again before checking, so a failed
    // expectation cannot leave the folder undeletable.
    if (immutable) {
        flags &= ~FS_IMMUTABLE_FL;
        ::ioctl(old, FS_IOC_SETFLAGS, &flags);
    }
    ::close(old);
    ::chmod(folder.Path().c_str(), 0755);
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(folder.Read("players.dat"), "old content");
    // Nor is a temporary file left behind.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.Path()), {}), 1);
}

}  // namespace
