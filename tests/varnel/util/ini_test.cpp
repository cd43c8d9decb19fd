/*
 * Checks reading and editing of ini files, then the pair that lays a user file over a fixed one.
 * IniReader is asked after load(), Ini writes to disk within setValue, and ConfigPair sends its
 * writes to the user file alone. Written files are compared byte for byte, because a rewrite also
 * changes the line ends to CR LF.
 */
#include <gtest/gtest.h>

#include "tests/support/temp_dir.h"
#include "varnel/util/config_pair.h"
#include "varnel/util/ini.h"

namespace {

// name becomes part of the test's name, so it must be unique and hold only letters, digits or
// underscores. In expected, std::nullopt means not found, which differs from a key found with an
// empty value.
struct LookupCase {
    const char* name;
    QByteArray file;
    const char* section;
    const char* key;
    std::optional<QString> expected;
};

// GoogleTest finds this by argument lookup and prints the case name instead of the raw bytes of
// the struct.
void PrintTo(const LookupCase& c, std::ostream* os)
{
    *os << c.name;
}

class IniReaderLookupTest : public ::testing::TestWithParam<LookupCase> {};

TEST_P(IniReaderLookupTest, FindsValue)
{
    const LookupCase& c = GetParam();
    TempDir dir;
    IniReader reader(dir.write("a.ini", c.file));
    // Loading must succeed even in the cases that find nothing, so a std::nullopt there comes from
    // the lookup and not from an unread file.
    ASSERT_TRUE(reader.load());
    EXPECT_EQ(reader.getValue(c.section, c.key), c.expected);
}

// Names match without regard to case or outer blanks, and a lone CR ends a line too. A line needs
// only to begin with the key: "font.size" finds "font.size2=3". The search stays in the first
// section of that name, so k in a second [s] is not found. The value starts after the first "=",
// so "url=a=b " gives "a=b" with the end trimmed.
INSTANTIATE_TEST_SUITE_P(IniReaderTest, IniReaderLookupTest,
    ::testing::Values(
        LookupCase{"CaseAndBlanks", "[Net]\ntimeout.recv = 45\n", "net", "timeout.recv", QString("45")},
        LookupCase{"LeadingBlanks", "  [net]  trailing\n   Timeout.Recv=7", "NET", " timeout.recv ", QString("7")},
        LookupCase{"CrLfAndCr", "[a]\r\nx=1\r[b]\ry=2\r\n", "b", "y", QString("2")},
        LookupCase{"PrefixMatch", "[t]\nfont.size2=3\n", "t", "font.size", QString("3")},
        LookupCase{"FirstSectionOnly", "[s]\nother=1\n[s]\nk=2\n", "s", "k", std::nullopt},
        LookupCase{"StopsAtNextSection", "[s]\n[t]\nk=1\n", "s", "k", std::nullopt},
        LookupCase{"NoEquals", "[s]\nk\n", "s", "k", std::nullopt},
        LookupCase{"EmptyValue", "[s]\nk=\n", "s", "k", QString("")},
        LookupCase{"EqualsInsideValue", "[s]\nurl=a=b \n", "s", "url", QString("a=b")},
        LookupCase{"MissingSection", "[s]\nk=1\n", "x", "k", std::nullopt},
        LookupCase{"EmptySectionName", "[]\nk=1\n", "", "k", std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(IniReaderTest, MissingOrNonUtf8FileReadsAsNoLines)
{
    TempDir dir;
    IniReader missing(dir.file("none.ini"));
    EXPECT_FALSE(missing.load());
    EXPECT_FALSE(missing.getValue("s", "k"));

    // The byte e9 is an accented letter in Latin-1, but followed by a line end it is not valid
    // UTF-8. The whole file is then refused, the readable [s] line included.
    IniReader latin(dir.write("latin.ini", "[s]\nk=caf\xe9\n"));
    EXPECT_FALSE(latin.load());
    EXPECT_FALSE(latin.getValue("s", "k"));
}

TEST(IniTest, WritesNewSectionAtEndAfterEmptyLine)
{
    TempDir dir;
    Ini ini(dir.write("a.ini", "[a]\nx=1"));
    ASSERT_TRUE(ini.setValue("net", "timeout.recv", "45"));
    // The last line is written without a line end.
    EXPECT_EQ(TempDir::read(ini.path()), "[a]\r\nx=1\r\n\r\n[net]\r\ntimeout.recv=45");
    EXPECT_EQ(ini.getValue("net", "timeout.recv"), QString("45"));
}

TEST(IniTest, FileEndingWithLineEndGetsNoExtraEmptyLine)
{
    TempDir dir;
    Ini ini(dir.write("a.ini", "[a]\nx=1\n"));
    ASSERT_TRUE(ini.setValue("b", "y", "2"));
    // One empty line stands before [b], just as when the file lacks a closing line end.
    EXPECT_EQ(TempDir::read(ini.path()), "[a]\r\nx=1\r\n\r\n[b]\r\ny=2");
}

TEST(IniTest, NewKeyGoesDirectlyUnderSectionAndExistingKeyIsReplaced)
{
    TempDir dir;
    Ini ini(dir.write("a.ini", "[s]\nold=1\n[t]\nz=9"));
    ASSERT_TRUE(ini.setValue("s", "new", "2"));
    ASSERT_TRUE(ini.setValue("t", "z", "10"));
    // The new key lands above old=1, right below its header, while z keeps its place and only its
    // value changes.
    EXPECT_EQ(TempDir::read(ini.path()), "[s]\r\nnew=2\r\nold=1\r\n[t]\r\nz=10");
}

TEST(IniTest, CreatesMissingFile)
{
    TempDir dir;
    Ini ini(dir.file("new.ini"));
    ASSERT_TRUE(ini.setValue("generic", "license.agreed", "1"));
    EXPECT_EQ(TempDir::read(ini.path()), "[generic]\r\nlicense.agreed=1");
}

TEST(IniTest, RefusesEmptyNamesLineEndsAndMissingFolder)
{
    TempDir dir;
    const QString path = dir.write("a.ini", "[s]\nk=1");
    Ini ini(path);
    EXPECT_FALSE(ini.setValue("", "k", "v"));
    EXPECT_FALSE(ini.setValue("s", "", "v"));
    // Written as it stands, this value would end its line and open a section of its own.
    EXPECT_FALSE(ini.setValue("s", "k", "v\r\n[evil]"));
    EXPECT_FALSE(ini.setValue("s", "k\n", "v"));
    EXPECT_FALSE(ini.setValue("s\r", "k", "v"));
    // The bare LF is still there, so the refused calls did not rewrite the file even with
    // unchanged content.
    EXPECT_EQ(TempDir::read(path), "[s]\nk=1");

    // A missing file is created, but missing folders are not.
    Ini nowhere(dir.file("no/such/folder/a.ini"));
    EXPECT_FALSE(nowhere.setValue("s", "k", "v"));
}

TEST(ConfigPairTest, UserFileWinsOverFixedFile)
{
    TempDir dir;
    ConfigPair pair(dir.write("fix.ini", "[s]\na=fix\nb=fix\nc=fix"), dir.write("user.ini", "[s]\na=user\nb\n"));
    pair.load();
    EXPECT_EQ(pair.getValue("s", "a"), "user");
    EXPECT_EQ(pair.getValue("s", "b"), "fix"); // a key without "=" hides nothing
    EXPECT_EQ(pair.getValue("s", "d", "def"), "def");
}

TEST(ConfigPairTest, IntegerRule)
{
    TempDir dir;
    ConfigPair pair(dir.write("fix.ini", "[s]\nfixed=12"), dir.write("user.ini", "[s]\nbad=abc\nempty=\nsigned=+5\nneg=-3"));
    pair.load();
    // The default of 7 serves for a key that is present but holds no integer, empty text included.
    // A key in neither file gives 0, even with 7 passed.
    EXPECT_EQ(pair.getInt("s", "bad", 7), 7);
    EXPECT_EQ(pair.getInt("s", "empty", 7), 7);
    EXPECT_EQ(pair.getInt("s", "absent", 7), 0);
    EXPECT_EQ(pair.getInt("s", "fixed", 7), 12);
    EXPECT_EQ(pair.getInt("s", "signed"), 5);
    EXPECT_EQ(pair.getInt("s", "neg"), -3);
}

TEST(ConfigPairTest, WritesGoToUserFileAndAreSeenAtOnce)
{
    TempDir dir;
    const QString fix = dir.write("fix.ini", "[generic]\nlicense.agreed=0");
    // The user file does not exist yet; load() has to cope with that, and the first write creates
    // it.
    ConfigPair pair(fix, dir.file("user.ini"));
    pair.load();
    ASSERT_TRUE(pair.setInt("generic", "license.agreed", 1));
    // Read back without a second load(), so the write must also reach what the pair answers from.
    EXPECT_EQ(pair.getInt("generic", "license.agreed"), 1);
    EXPECT_EQ(TempDir::read(dir.file("user.ini")), "[generic]\r\nlicense.agreed=1");
    EXPECT_EQ(TempDir::read(fix), "[generic]\nlicense.agreed=0");
}

} // namespace
