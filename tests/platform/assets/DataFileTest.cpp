/*
 * Checks the JSON reader that data files go through: DataFile parses text or loads a path, and
 * DataNode walks the result while remembering its file name and path. Most tests compare whole
 * error messages, because the file name, the path or the line and column are part of the contract.
 * Errors in the text itself give a line and column, while errors about a value, a duplicate key or
 * nesting give a path from "$". ErrorOf turns a thrown DataError into a string so that these can
 * be compared in one line. The last tests use real files in a temporary directory to cover what
 * can go wrong before parsing.
 */
#include "platform/assets/DataFile.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

namespace marimo {
namespace {

// The mage differs on purpose: its attack is a string, which the wrong-type tests need, and it
// alone has tags. Changing a value or the order here breaks expected messages in several tests.
const char* UNITS = R"({
  "units": [
    {"name": "archer", "attack": 3, "speed": 1.5, "ranged": true},
    {"name": "knight", "attack": 5, "speed": 0.75, "ranged": false},
    {"name": "mage", "attack": "high", "speed": 2, "ranged": true, "tags": ["fire", "area"]}
  ],
  "version": 2
})";

// Parses afresh on each call, so tests share no state. The name is only a label for messages and
// no such file is opened.
DataFile Units() { return DataFile::Parse(UNITS, "assets/data/units.json"); }

// The message of the DataError that `action` raises, or a note that it raised none.
std::string ErrorOf(const std::function<void()>& action) {
    // Only DataError is caught. An exception of another type escapes and fails the test.
    try {
        action();
    } catch (const DataError& e) {
        return e.what();
    }
    // No real message looks like this, so a comparison fails with readable text when nothing was
    // thrown.
    return "(no DataError)";
}

TEST(DataFileTest, ReadsTypedFieldsAlongPaths) {
    // The DataFile is a temporary that is gone after this statement, and the node stays usable
    // without it.
    const DataNode root = Units().Root();
    EXPECT_EQ(root.Path(), "$");
    const DataNode knight = root.Child("units").Index(1);
    EXPECT_EQ(knight.Path(), "$.units[1]");
    EXPECT_EQ(knight.Get<std::string>("name"), "knight");
    EXPECT_EQ(knight.Get<int>("attack"), 5);
    EXPECT_FLOAT_EQ(knight.Get<float>("speed"), 0.75f);
    EXPECT_DOUBLE_EQ(knight.Get<double>("speed"), 0.75);
    EXPECT_FALSE(knight.Get<bool>("ranged"));
    EXPECT_EQ(root.Get<int>("version"), 2);
    // An integer in the file is a fine float.
    EXPECT_FLOAT_EQ(root.Child("units").Index(2).Get<float>("speed"), 2.0f);
    // As reads the node itself, whereas Get first looks up a named field below it.
    EXPECT_EQ(root.Child("units").Index(2).Child("tags").Index(1).As<std::string>(), "area");
}

TEST(DataFileTest, WrongTypeNamesFileAndPath) {
    const DataNode units = Units().Root().Child("units");
    struct Case {
        // Each read is kept as a callable so that it runs inside ErrorOf, not while the table is
        // being built.
        std::function<void()> read;
        std::string message;
    } cases[] = {
        {[&] { units.Index(2).Get<int>("attack"); },
         "assets/data/units.json: $.units[2].attack: expected an integer, got string"},
        {[&] { units.Index(2).Get<float>("attack"); },
         "assets/data/units.json: $.units[2].attack: expected a number, got string"},
        {[&] { units.Index(0).Get<std::string>("attack"); },
         "assets/data/units.json: $.units[0].attack: expected a string, got number"},
        {[&] { units.Index(0).Get<bool>("name"); },
         "assets/data/units.json: $.units[0].name: expected a boolean, got string"},
        {[&] { units.Index(0).Get<int>("speed"); },
         "assets/data/units.json: $.units[0].speed: expected an integer, got number 1.5"},
        {[&] { units.Get<int>("x"); }, "assets/data/units.json: $.units: expected an object, got array"},
        {[&] { units.Index(0).Child("name").Index(0); },
         "assets/data/units.json: $.units[0].name: expected an array, got string"},
        {[&] { units.Index(0).Child("name").Size(); },
         "assets/data/units.json: $.units[0].name: expected an array or an object, got string"},
    };
    // The path in a message is the node that had the wrong type. Asking the units array for field
    // "x" therefore blames $.units, not $.units.x.
    for (const Case& c : cases) EXPECT_EQ(ErrorOf(c.read), c.message);
}

TEST(DataFileTest, MissingFieldsAndElementsAreNamed) {
    const DataNode root = Units().Root();
    EXPECT_EQ(ErrorOf([&] { root.Child("units").Index(1).Get<int>("defense"); }),
              "assets/data/units.json: $.units[1].defense: missing field");
    // Valid indexes are 0 to 2. Index itself throws for 3, before any value is read from the node.
    EXPECT_EQ(ErrorOf([&] { root.Child("units").Index(3); }),
              "assets/data/units.json: $.units[3]: missing element (the array has 3)");
    EXPECT_EQ(ErrorOf([&] { root.Child("enemies"); }), "assets/data/units.json: $.enemies: missing field");
}

TEST(DataFileTest, GetOrDefaultsOnlyWhenAbsent) {
    const DataNode archer = Units().Root().Child("units").Index(0);
    // The archer has no defense, so the default 4 comes back. Its attack is present, so 3 wins
    // over the same default.
    EXPECT_EQ(archer.GetOr<int>("defense", 4), 4);
    EXPECT_EQ(archer.GetOr<int>("attack", 4), 3);
    EXPECT_EQ(archer.GetOr<std::string>("title", "none"), "none");
    // Present with the wrong type stays an error: a typo must not quietly become the default.
    EXPECT_EQ(ErrorOf([&] { archer.GetOr<int>("name", 0); }),
              "assets/data/units.json: $.units[0].name: expected an integer, got string");
}

TEST(DataFileTest, NumberEdges) {
    const DataNode root =
        DataFile::Parse(R"({"whole": 3.0, "huge": 3000000000, "neg": -2147483648, "big": 1e39, "small": -0.5})", "n.json")
            .Root();
    // A number written with a fraction is accepted as an int when its value is whole: 3.0 reads as
    // 3, while the archer's speed of 1.5 is refused above.
    EXPECT_EQ(root.Get<int>("whole"), 3);
    // The lowest 32-bit int still fits, while 3000000000 is past the highest, 2147483647, and is
    // refused rather than wrapped.
    EXPECT_EQ(root.Get<int>("neg"), -2147483648);
    EXPECT_EQ(ErrorOf([&] { root.Get<int>("huge"); }), "n.json: $.huge: integer 3000000000 is out of range");
    // A float ends near 3.4e38, so 1e39 is an error instead of infinity. The same field read as a
    // double is fine.
    EXPECT_EQ(ErrorOf([&] { root.Get<float>("big"); }), "n.json: $.big: number 1e+39 is out of range for a float");
    EXPECT_DOUBLE_EQ(root.Get<double>("big"), 1e39);
    EXPECT_FLOAT_EQ(root.Get<float>("small"), -0.5f);
}

TEST(DataFileTest, WalksElementsAndMembersInFileOrder) {
    // The keys are out of alphabetical order, so a container that sorts them would give alpha
    // first and fail here.
    const DataFile file = DataFile::Parse(R"({"zeta": 1, "alpha": 2, "mid": 3})", "order.json");
    std::string keys;
    for (const auto& [key, node] : file.Root().Members()) {
        keys += key + "=" + std::to_string(node.As<int>()) + "@" + node.Path() + " ";
    }
    EXPECT_EQ(keys, "zeta=1@$.zeta alpha=2@$.alpha mid=3@$.mid ");

    const DataNode units = Units().Root().Child("units");
    ASSERT_EQ(units.Size(), 3u);
    std::string names;
    for (const DataNode& unit : units.Elements()) names += unit.Get<std::string>("name") + "@" + unit.Path() + " ";
    EXPECT_EQ(names, "archer@$.units[0] knight@$.units[1] mage@$.units[2] ");
    EXPECT_EQ(ErrorOf([&] { units.Members(); }), "assets/data/units.json: $.units: expected an object, got array");
}

TEST(DataFileTest, KindQueriesAndHas) {
    const DataNode root = DataFile::Parse(R"({"o": {}, "a": [], "s": "", "n": 1, "b": true, "z": null})", "k.json").Root();
    EXPECT_TRUE(root.Child("o").IsObject());
    EXPECT_TRUE(root.Child("a").IsArray());
    EXPECT_TRUE(root.Child("s").IsString());
    EXPECT_TRUE(root.Child("n").IsNumber());
    EXPECT_TRUE(root.Child("b").IsBool());
    EXPECT_TRUE(root.Child("z").IsNull());
    EXPECT_EQ(root.Child("z").TypeName(), "null");
    // A member holding null counts as present. Only a name that does not occur makes Has false.
    EXPECT_TRUE(root.Has("z"));
    EXPECT_FALSE(root.Has("q"));
    EXPECT_FALSE(root.Child("a").Has("q"));  // not an object: simply no fields
}

TEST(DataFileTest, FailAndCheckFieldsReportAtTheNode) {
    const DataNode mage = Units().Root().Child("units").Index(2);
    // Fail lets the caller raise its own complaint about a value, with the node's file and path
    // put in front.
    EXPECT_EQ(ErrorOf([&] { mage.Child("tags").Index(0).Fail("unknown element \"fire\""); }),
              "assets/data/units.json: $.units[2].tags[0]: unknown element \"fire\"");
    EXPECT_NO_THROW(mage.CheckFields({"name", "attack", "speed", "ranged", "tags"}));
    // With tags left out of the allowed list, the error points at the unknown field itself and
    // lists the allowed names in the order given.
    EXPECT_EQ(ErrorOf([&] { mage.CheckFields({"name", "attack", "speed", "ranged"}); }),
              "assets/data/units.json: $.units[2].tags: unknown field (known fields: name, attack, speed, ranged)");
}

TEST(DataFileTest, KeysThatAreNotIdentifiersAreQuotedInPaths) {
    const DataNode root = DataFile::Parse(R"({"sound cues": {"2x": {"a\"b": "v"}}})", "q.json").Root();
    // A space, a leading digit and a quote each force the bracket form, and the quote inside a key
    // is escaped, so the path stays unambiguous.
    EXPECT_EQ(root.Child("sound cues").Child("2x").Child("a\"b").Path(), R"($["sound cues"]["2x"]["a\"b"])");
}

TEST(DataFileTest, ParseErrorsGiveLineAndColumn) {
    // Searching backwards from position 0 can only match at the start, so a result of 0 means the
    // message begins with this text.
    EXPECT_EQ(ErrorOf([] { DataFile::Parse("{\n  \"a\": 1,\n  \"b\": tru\n}", "bad.json"); })
                  .rfind("bad.json: line 3, column ", 0),
              0u);
    const std::string message = ErrorOf([] { DataFile::Parse("{\n  \"a\": 1,\n  \"b\": tru\n}", "bad.json"); });
    // On the third line "tru" fills columns 8 to 10. The literal breaks at column 11, the line
    // break where the final "e" was due.
    EXPECT_NE(message.find("line 3, column 11"), std::string::npos) << message;
    EXPECT_NE(message.find("invalid literal"), std::string::npos) << message;
    EXPECT_EQ(ErrorOf([] { DataFile::Parse("", "empty.json"); }).rfind("empty.json: line 1, column 1: ", 0), 0u);
}

TEST(DataFileTest, AnythingBeyondStrictJsonIsRefused) {
    // The column is that of the first character refused. In the first case the object closes at
    // column 8, a space follows, and the stray word starts at 10.
    const std::pair<const char*, const char*> cases[] = {
        {"{\"a\": 1} extra", "strict.json: line 1, column 10: "},
        {"{\"a\": 1,}", "strict.json: line 1, column 9: "},
        {"{\"a\": 1 // note\n}", "strict.json: line 1, column 9: "},
        {"{'a': 1}", "strict.json: line 1, column 2: "},
        {"{\"a\": NaN}", "strict.json: line 1, column 7: "},
    };
    for (const auto& [text, start] : cases) {
        const std::string message = ErrorOf([&] { DataFile::Parse(text, "strict.json"); });
        EXPECT_EQ(message.rfind(start, 0), 0u) << text << " -> " << message;
    }
}

TEST(DataFileTest, ANulByteIsNotTheEndOfTheText) {
    using namespace std::string_literals;
    // The s suffix makes a std::string whose length counts the NUL. A plain literal would end
    // there, and the valid object before it would be parsed without complaint.
    EXPECT_EQ(ErrorOf([] { DataFile::Parse("{\"a\": 1}\0{\"b\""s, "nul.json"); }),
              "nul.json: line 1, column 9: a NUL byte is not valid JSON");
    EXPECT_EQ(ErrorOf([] { DataFile::Parse("{\n\"a\": \"x\0y\"}"s, "nul.json"); }),
              "nul.json: line 2, column 8: a NUL byte is not valid JSON");
}

TEST(DataFileTest, DuplicateKeysAreRefusedWithTheirPath) {
    EXPECT_EQ(ErrorOf([] { DataFile::Parse(R"({"units": [{"a": 1}, {"b": 1, "b": 2}]})", "dup.json"); }),
              "dup.json: $.units[1].b: duplicate key \"b\"");
    // The same key in different objects is fine.
    EXPECT_NO_THROW(DataFile::Parse(R"({"x": {"a": 1}, "y": {"a": 2}, "z": [[1, 2], {"a": 3}]})", "ok.json"));
    // The path to the repeated key is also right below nested arrays: element 1 of z, after the
    // inner array [1, 2].
    EXPECT_EQ(ErrorOf([] { DataFile::Parse(R"({"z": [[1, 2], {"a": 3, "a": 4}]})", "deep.json"); }),
              "deep.json: $.z[1].a: duplicate key \"a\"");
}

TEST(DataFileTest, NumbersBeyondADoubleAreDataErrorsWithTheirPosition) {
    // Here the column is that of the number's last character: 1e400 fills columns 2 to 6, and
    // -1e999 fills columns 12 to 17.
    const std::pair<const char*, const char*> cases[] = {
        {"[1e400]", "big.json: line 1, column 6: number overflow parsing '1e400'"},
        {"{\n  \"speed\": -1e999\n}", "big.json: line 2, column 17: number overflow parsing '-1e999'"},
    };
    for (const auto& [text, message] : cases) EXPECT_EQ(ErrorOf([&] { DataFile::Parse(text, "big.json"); }), message);
}

TEST(DataFileTest, NestingIsBoundedWithAClearError) {
    // Within the bound: parses.
    const std::size_t fine = DataFile::MAX_DEPTH - 1;
    EXPECT_NO_THROW(DataFile::Parse(std::string(fine, '[') + std::string(fine, ']'), "ok.json"));
    // Far beyond it (deep enough to overflow a stack walked recursively): refused where it goes
    // too deep, with no crash.
    const std::string deep = "{\"a\": " + std::string(100000, '[');
    // The brackets are never closed, so the message also shows that the depth limit is hit before
    // the parser reaches the end of the text.
    const std::string message = ErrorOf([&] { DataFile::Parse(deep, "deep.json"); });
    EXPECT_EQ(message.rfind("deep.json: $.a[0][0][0]", 0), 0u) << message.substr(0, 80);
    EXPECT_NE(message.find(": nested deeper than " + std::to_string(DataFile::MAX_DEPTH) + " levels"),
              std::string::npos);
    // Objects count as arrays do.
    std::string objects;
    // Counting from 0 up to and including MAX_DEPTH opens one object more than the limit.
    for (std::size_t i = 0; i <= DataFile::MAX_DEPTH; ++i) objects += "{\"o\": ";
    EXPECT_NE(ErrorOf([&] { DataFile::Parse(objects, "objects.json"); }).find("nested deeper than"), std::string::npos);
}

TEST(DataFileTest, ManyKeysKeepFileOrderAndADuplicateAtTheEndIsFound) {
    std::string text = "{";
    const int keys = 100000;
    // Each entry leaves a trailing comma. It is cut off for the valid text, and kept so that the
    // duplicate can be appended at the end.
    for (int i = 0; i < keys; ++i) text += "\"k" + std::to_string(i) + "\": " + std::to_string(i) + ",";
    const std::string whole = text.substr(0, text.size() - 1) + "}";
    const DataFile file = DataFile::Parse(whole, "keys.json");
    ASSERT_EQ(file.Root().Size(), static_cast<std::size_t>(keys));
    EXPECT_EQ(file.Root().Members()[keys - 1].first, "k99999");
    EXPECT_EQ(file.Root().Get<int>("k54321"), 54321);
    // The first k17 sits near the start and its repeat comes after 100000 other keys, so the check
    // must remember the keys of the whole object.
    EXPECT_EQ(ErrorOf([&] { DataFile::Parse(text + "\"k17\": 0}", "keys.json"); }), "keys.json: $.k17: duplicate key \"k17\"");
}

TEST(DataFileTest, NodesKeepTheirFileAlive) {
    // The file lives only inside the lambda's return statement, so the node must share ownership
    // of the parsed data, not point into the DataFile.
    DataNode mage = [] { return Units().Root().Child("units").Index(2); }();
    EXPECT_EQ(mage.Get<std::string>("name"), "mage");
    EXPECT_EQ(mage.File(), "assets/data/units.json");
}

class DataFileOnDiskTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (std::filesystem::temp_directory_path() / "marimo-data-XXXXXX").string();
        // mkdtemp replaces the X characters in place, so the string must be writable and holds the
        // real directory name only after the call.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }
    std::filesystem::path dir_;
};

TEST_F(DataFileOnDiskTest, LoadsAFileAndNamesItInErrors) {
    const auto path = (dir_ / "units.json").string();
    // The unnamed stream closes at the end of the statement, so the text is on disk before Load
    // opens the file.
    std::ofstream(path) << UNITS;
    const DataFile file = DataFile::Load(path);
    EXPECT_EQ(file.Name(), path);
    EXPECT_EQ(file.Root().Child("units").Size(), 3u);
    EXPECT_EQ(ErrorOf([&] { file.Root().Get<std::string>("version"); }),
              path + ": $.version: expected a string, got number");
}

TEST_F(DataFileOnDiskTest, MissingOrUnreadableFilesAreDataErrors) {
    const auto missing = (dir_ / "nope.json").string();
    EXPECT_EQ(ErrorOf([&] { DataFile::Load(missing); }), missing + ": cannot open: No such file or directory");
    // A directory gets its own wording, apart from the "not a regular file" used for other special
    // paths.
    EXPECT_EQ(ErrorOf([&] { DataFile::Load(dir_.string()); }), dir_.string() + ": cannot read: is a directory");
}

// None of these may block or read without end: a FIFO with no writer, an endless device, a
// file past the size cap.
TEST_F(DataFileOnDiskTest, PathsThatAreNotSaneFilesAreRefusedWithoutBlocking) {
    const auto fifo = (dir_ / "fifo.json").string();
    // Opening a FIFO for reading normally waits for a writer, and none ever comes here.
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    EXPECT_EQ(ErrorOf([&] { DataFile::Load(fifo); }), fifo + ": cannot read: not a regular file");
    EXPECT_EQ(ErrorOf([] { DataFile::Load("/dev/zero"); }), "/dev/zero: cannot read: not a regular file");

    const auto huge = (dir_ / "huge.json").string();
    std::ofstream(huge) << "[]";
    // Growing the file fills it with zero bytes, so it reaches one byte past the cap without
    // writing that much data.
    std::filesystem::resize_file(huge, DataFile::MAX_FILE_BYTES + 1);
    EXPECT_EQ(ErrorOf([&] { DataFile::Load(huge); }),
              huge + ": cannot read: larger than " + std::to_string(DataFile::MAX_FILE_BYTES) + " bytes");
    // At the cap exactly it is read, and judged as JSON: the zero bytes after "[]" are not.
    std::filesystem::resize_file(huge, DataFile::MAX_FILE_BYTES);
    EXPECT_EQ(ErrorOf([&] { DataFile::Load(huge); }), huge + ": line 1, column 3: a NUL byte is not valid JSON");
}

}  // namespace
}  // namespace marimo
