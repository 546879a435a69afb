#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "slidelist/line_reader.h"
#include "tests/base/temp_folder.h"

namespace {

using testing_support::TempFolder;

// A reader that records the size of every read request it makes of the file.
class RecordingReader : public LineReader {
public:
    UINT Read(void* buffer, UINT count) override {
        requests.push_back(count);
        return LineReader::Read(buffer, count);
    }
    std::vector<UINT> requests;
};

class LineReaderTest : public ::testing::Test {
protected:
    // Opens a file holding bytes (in text mode, as the slide list asks).
    void open(RecordingReader& reader, const std::string& bytes) {
        tmp.write("lines.txt", bytes);
        ASSERT_TRUE(reader.Open(tmp.device(u"lines.txt"), CFile::modeRead | CFile::typeText));
    }

    // Every line read through the 8-bit buffer entry until it returns null.
    std::vector<std::string> narrow_lines(const std::string& bytes, int capacity) {
        RecordingReader reader;
        open(reader, bytes);
        std::vector<std::string> lines;
        std::vector<char> buffer(static_cast<std::size_t>(capacity) + 1, '#');
        while (const char* line = reader.ReadLine(buffer.data(), capacity)) {
            EXPECT_EQ(line, buffer.data());
            lines.emplace_back(line);
            if (lines.size() > 10000) {
                break;
            }
        }
        EXPECT_EQ(buffer[0], 0) << "a read that finds nothing stores the terminating zero";
        for (const UINT request : reader.requests) {
            EXPECT_EQ(request, 510u);
        }
        return lines;
    }

    // The same through the 16-bit buffer entry; the file holds units low byte first.
    std::vector<std::u16string> wide_lines(const std::u16string& units, int capacity,
                                           const std::string& extra_bytes = {}) {
        std::string bytes;
        for (const char16_t unit : units) {
            bytes += static_cast<char>(unit & 0xFF);
            bytes += static_cast<char>(unit >> 8);
        }
        RecordingReader reader;
        open(reader, bytes + extra_bytes);
        std::vector<std::u16string> lines;
        std::vector<TCHAR> buffer(static_cast<std::size_t>(capacity) + 1, u'#');
        while (const TCHAR* line = reader.ReadLine(buffer.data(), capacity)) {
            lines.emplace_back(line);
            if (lines.size() > 10000) {
                break;
            }
        }
        return lines;
    }

    TempFolder tmp;
};

using Lines = std::vector<std::string>;

TEST_F(LineReaderTest, NarrowLineEnds) {
    const std::string x509(509, 'x');
    const std::string y599(599, 'y');
    struct Case {
        const char* name;
        std::string file;
        int capacity;
        Lines expected;
    };
    const Case cases[] = {
        {"empty file", "", 510, {}},
        {"no final line end", "a=1\r\nb=2", 510, {"a=1\n", "b=2"}},
        {"lone LF and lone CR", "a\nb\rc\n", 510, {"a\n", "b\n", "c\n"}},
        {"LF LF is one line end", "a\n\nb\n", 510, {"a\n", "b\n"}},
        {"CR LF CR LF", "a\r\n\r\nb", 510, {"a\n", "\n", "b"}},
        {"CR CR gives an empty line", "a\r\rb", 510, {"a\n", "\n", "b"}},
        {"LF CR gives an empty line", "a\n\rb", 510, {"a\n", "\n", "b"}},
        {"only a line end", "\r\n", 510, {"\n"}},
        // The CR is the 510th byte, the last of the first refill: its LF is not seen with it.
        {"CR LF across the refill", x509 + "\r\nnext\n", 1000, {x509 + "\n", "\n", "next\n"}},
        {"CR CR across the refill", x509 + "\r\rnext", 1000, {x509 + "\n", "\n", "next"}},
        {"lone CR ends a long file", y599 + "\r", 1000, {y599 + "\n"}},
        {"lone LF ends a long file", y599 + "\n", 1000, {y599 + "\n"}},
        // A line longer than the limit comes in pieces; at exactly the limit the LF follows alone.
        {"pieces", "abcdefg\nh", 4, {"abc", "def", "g\n", "h"}},
        {"exactly the limit", "abc\r\nd", 4, {"abc", "\n", "d"}},
        {"capacity 2", "ab\n", 2, {"a", "b", "\n"}},
        {"high bytes unchanged", "\x80\xE9\xFF\n", 510, {"\x80\xE9\xFF\n"}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(narrow_lines(c.file, c.capacity), c.expected) << c.name;
    }
}

TEST_F(LineReaderTest, WideLineEnds) {
    const std::u16string x254(254, u'x');
    struct Case {
        const char* name;
        std::u16string file;
        std::string extra_bytes;
        int capacity;
        std::vector<std::u16string> expected;
    };
    const Case cases[] = {
        {"empty file", u"", "", 255, {}},
        {"no final line end", u"a=1\r\nb=2", "", 255, {u"a=1\n", u"b=2"}},
        {"LF LF and CR CR", u"a\n\nb\r\rc", "", 255, {u"a\n", u"b\n", u"\n", u"c"}},
        {"odd length: last byte ignored", u"ab", "c", 255, {u"ab"}},
        {"one byte only", u"", "c", 255, {}},
        // Only whole 16-bit units 13 and 10 end lines, not bytes of that value.
        {"bytes 13 and 10 inside units", u"\u0D0A\u0A0D\u0D00", "", 255, {u"\u0D0A\u0A0D\u0D00"}},
        {"high units", u"\u20AC\uFFFF\n", "", 255, {u"\u20AC\uFFFF\n"}},
        // The CR is unit 255, the last of the first refill.
        {"CR LF across the refill", x254 + u"\r\nn", "", 1000, {x254 + u"\n", u"\n", u"n"}},
        {"pieces", u"abcde\r\n", "", 3, {u"ab", u"cd", u"e\n"}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(wide_lines(c.file, c.capacity, c.extra_bytes), c.expected) << c.name;
    }
}

TEST_F(LineReaderTest, CapacityOneReadsNothingAndZeroStoresNothing) {
    RecordingReader reader;
    open(reader, "a=1\n");
    char narrow[4] = {'#', '#', '#', '#'};
    EXPECT_EQ(reader.ReadLine(narrow, 1), nullptr);
    EXPECT_EQ(narrow[0], 0);
    EXPECT_EQ(narrow[1], '#');
    TCHAR wide[2] = {u'#', u'#'};
    EXPECT_EQ(reader.ReadLine(wide, 1), nullptr);
    EXPECT_EQ(wide[0], 0);
    EXPECT_TRUE(reader.requests.empty()) << "nothing is read from the file";

    narrow[0] = '#';
    wide[0] = u'#';
    EXPECT_EQ(reader.ReadLine(narrow, 0), nullptr);
    EXPECT_EQ(reader.ReadLine(wide, 0), nullptr);
    EXPECT_EQ(reader.ReadLine(narrow, -5), nullptr);
    EXPECT_EQ(narrow[0], '#');
    EXPECT_EQ(wide[0], u'#');
    EXPECT_EQ(reader.ReadLine(static_cast<char*>(nullptr), 10), nullptr);
    EXPECT_TRUE(reader.requests.empty());

    // The line is still all there.
    char line[16];
    ASSERT_NE(reader.ReadLine(line, 16), nullptr);
    EXPECT_STREQ(line, "a=1\n");
}

TEST_F(LineReaderTest, StringEntry) {
    struct Case {
        const char* name;
        std::string file;
        BOOL wide;
        std::vector<std::u16string> expected;
    };
    auto wide_file = [](std::u16string_view units) {
        std::string bytes;
        for (const char16_t unit : units) {
            bytes += static_cast<char>(unit & 0xFF);
            bytes += static_cast<char>(unit >> 8);
        }
        return bytes;
    };
    const std::string c600(600, 'c');
    const std::string c508(508, 'c');
    const std::u16string w600(600, u'w');
    const Case cases[] = {
        {"empty", "", FALSE, {}},
        {"widened by the code page", "\x80=\xE9\x81\r\n", FALSE, {u"\u20AC=\u00E9\u0081\n"}},
        // 509 characters fit before the zero; the rest follows as the next line.
        {"600 characters",
         c600 + "\r\nz",
         FALSE,
         {std::u16string(509, u'c'), std::u16string(91, u'c') + u"\n", u"z"}},
        {"508 characters come whole", c508 + "\n", FALSE, {std::u16string(508, u'c') + u"\n"}},
        // A zero unit cuts the line short for the caller; the rest of the line is consumed.
        {"zero unit", std::string("a\0b\r\nnext", 9), FALSE, {u"a", u"next"}},
        {"zero unit first", std::string("\0b\n", 3), FALSE, {u""}},
        {"wide", wide_file(u"a=1\r\n\u20AC"), TRUE, {u"a=1\n", u"\u20AC"}},
        {"wide 600 units",
         wide_file(w600),
         TRUE,
         {std::u16string(254, u'w'), std::u16string(254, u'w'), std::u16string(92, u'w')}},
        {"wide zero unit", wide_file(std::u16string(u"a\0b\n", 4)), TRUE, {u"a"}},
    };
    for (const auto& c : cases) {
        RecordingReader reader;
        open(reader, c.file);
        std::vector<std::u16string> lines;
        CString line(u"unchanged");
        while (reader.ReadLine(line, c.wide)) {
            lines.emplace_back(line.view());
            line = u"unchanged";
        }
        EXPECT_EQ(line, u"unchanged") << c.name << ": the string is left alone at the end";
        EXPECT_EQ(lines, c.expected) << c.name;
        // Every further call reports the end again, each trying one more refill.
        const std::size_t requests = reader.requests.size();
        EXPECT_FALSE(reader.ReadLine(line, c.wide));
        EXPECT_EQ(reader.requests.size(), requests + 1) << c.name;
    }
}

TEST_F(LineReaderTest, WriteLineWritesCrLfInEachWidth) {
    {
        LineReader writer;
        ASSERT_TRUE(writer.Open(tmp.device(u"out.txt"),
                                CFile::modeCreate | CFile::modeWrite | CFile::typeText));
        writer.WriteLine("a=1");
        writer.WriteLine(static_cast<const char*>(nullptr));
        writer.WriteLine(u"\u00E9");
        writer.WriteLine(static_cast<LPCTSTR>(nullptr));
        writer.WriteLine(std::u16string(300, u'\u0102').c_str());  // longer than one chunk
    }
    std::string expected = std::string("a=1\r\n\r\n") + std::string("\xE9\0\r\0\n\0\r\0\n\0", 10);
    for (int i = 0; i < 300; ++i) {
        expected += std::string("\x02\x01", 2);
    }
    expected += std::string("\r\0\n\0", 4);
    CFile file(tmp.device(u"out.txt"), CFile::modeRead);
    std::string actual(expected.size() + 10, '\0');
    actual.resize(file.Read(actual.data(), static_cast<UINT>(actual.size())));
    EXPECT_EQ(actual, expected);
}

TEST_F(LineReaderTest, OpenFailureChangesNothing) {
    RecordingReader reader;
    CFileException error;
    EXPECT_FALSE(reader.Open(tmp.device(u"missing.txt"), CFile::typeText, &error));
    EXPECT_EQ(error.m_cause, CFileException::fileNotFound);
    char line[8];
    EXPECT_THROW(reader.ReadLine(line, 8), CFileException);  // reading no file is an error
}

// 8-bit and 16-bit reads are not meant to be mixed, but doing so must stay inside the buffer.
TEST_F(LineReaderTest, MixedWidthsStayInsideTheBuffer) {
    RecordingReader reader;
    open(reader, "a\n" + std::string(508, 'b') + "cc\n");
    char narrow[8];
    ASSERT_NE(reader.ReadLine(narrow, 8), nullptr);  // 510 bytes now in the buffer
    TCHAR wide[1000];
    ASSERT_NE(reader.ReadLine(wide, 1000), nullptr);
    // Only the 253 whole units left of the first 255 are taken from the buffer, then the file.
    const std::u16string line(wide);
    EXPECT_EQ(line.substr(0, 253), std::u16string(253, u'\u6262'));
    EXPECT_EQ(line.substr(253), u"\u6363");  // the odd byte of the last refill is dropped
}

}  // namespace
