/*
 * Exercises the XML reader and writer by round trips, by comparing written bytes and by reading
 * small hand-made files. The same Exchange calls serve both directions: in mode "w" they store the
 * variables, in mode "r" they fill them, so one function can describe a document for both. Racks
 * are opened and closed in matching order, and reading takes elements of the same name one after
 * another. A VqBarnFile writer puts its file in place when it is destroyed, which is why tests end
 * the writer's block before they look at the file. Tests that touch files do so in a ScratchDir of
 * their own.
 */
#include "vq_lib/vq_lib_xml.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <stdexcept>
#include <vector>

#include "tests/common/vq_test_errors.h"
#include "tests/common/vq_test_files.h"

namespace {

using vqtest::ReadBytes;
using vqtest::ScratchDir;
using vqtest::WriteBytes;

// The declaration that the writer puts first, with its CR LF; comparisons of whole files start
// with it.
const std::string kHeader = "<?xml version=\"1.0\" encoding=\"Shift_JIS\"?>\r\n";

// Gives the text of the logic_error that f throws, or "(no exception)", so success and failure can
// be compared as strings in one table.
std::string MessageOf(const std::function<void()>& f) { return vqtest::LogicErrorText(f, "(no exception)"); }

// The starting values equal the defaults that ExchangeAll passes for an entry, and differ from
// what the tests store, so an entry that was not read stands out.
struct Entry {
    int32_t n = -1;
    std::string s = "default";
};

// Describes the whole document once for writing and reading. The defaults differ from the values
// the round trip stores, so an element that is missed on reading cannot pass for one that was
// read.
void ExchangeAll(VqBarnXml& xml, std::string& text, std::string& str, int32_t& l, bool& b,
                 long double& ld, std::vector<Entry>& list)
{
    xml.OpenRack("doc");
    xml.OpenRack("values");
    xml.ExchangeText("text", text, "t-default");
    xml.ExchangeString("string", str, "s-default");
    xml.ExchangeLong("long", l, -7);
    xml.ExchangeBool("bool", b, false);
    xml.ExchangeLongDouble("ld", ld, -1);
    xml.CloseRack("values");
    xml.OpenRack("list");
    // The callback handles a single entry; ExchangeList takes care of the repeated "i" elements
    // and of the vector's size.
    ExchangeList(xml, "i", list, [](VqBarnXml& x, Entry& e) {
        x.ExchangeLong("n", e.n, -1);
        x.ExchangeString("s", e.s, "default");
    });
    xml.CloseRack("list");
    xml.CloseRack("doc");
}

TEST(BarnXml, RoundTripOfEveryTypedExchangeAndALongList)
{
    ScratchDir dir;
    const std::string file = dir.File("all.xml");
    std::string text = "raw <b>kept</b>\nline two";
    // Mixes markup characters, text that already looks escaped and bytes outside ASCII; all of
    // them must come back byte for byte.
    std::string str = "a<b \"q\" & c>d &amp; 日本語 \x82\xa0";
    // The smallest int32_t, written as a difference because 2147483648 does not fit an int before
    // the minus sign is applied.
    int32_t l = -2147483647 - 1;
    bool b = true;
    long double ld = 1.23456789012345L;
    std::vector<Entry> list(600);
    // Entry 599, the last, holds 1797 and "e599", so a lost or swapped entry shows in both fields.
    for (size_t i = 0; i < list.size(); ++i) list[i] = {int32_t(i * 3), VqFormatC("e%zu", i)};
    {
        // The block ends the writer's life, and with it the file is written; the reader below
        // needs it complete.
        VqBarnFile xml(file, "w");
        ExchangeAll(xml, text, str, l, b, ld, list);
    }
    std::string text2, str2;
    int32_t l2 = 0;
    bool b2 = false;
    long double ld2 = 0;
    // Starts with three entries, so the read must end with 600 and not add to what was there.
    std::vector<Entry> list2(3);
    {
        VqBarnFile xml(file, "r");
        ExchangeAll(xml, text2, str2, l2, b2, ld2, list2);
        EXPECT_EQ(xml.GetPhase(), 2);
    }
    EXPECT_EQ(text2, text);
    EXPECT_EQ(str2, str);
    EXPECT_EQ(l2, l);
    EXPECT_TRUE(b2);
    EXPECT_EQ(ld2, 1.2345679L);  // eight significant digits
    ASSERT_EQ(list2.size(), list.size());
    for (size_t i = 0; i < list.size(); ++i) {
        EXPECT_EQ(list2[i].n, list[i].n);
        EXPECT_EQ(list2[i].s, list[i].s);
    }
}

TEST(BarnXml, WrittenLayoutHasCrLfAfterEndTagsOnly)
{
    ScratchDir dir;
    const std::string file = dir.File("layout.xml");
    {
        VqBarnFile xml(file, "w");
        int32_t a = 1, b = 2;
        xml.OpenRack("root");
        xml.OpenRack("inner");
        xml.ExchangeLong("a", a, 0);
        xml.ExchangeLong("b", b, 0);
        xml.CloseRack("inner");
        xml.CloseRack("root");
        xml.OpenRack("dropped");  // only the first top-level element is written
        xml.CloseRack("dropped");
    }
    // Start tags are followed directly by their content, so root, inner and a begin on one line;
    // each end tag brings its own CR LF.
    EXPECT_EQ(ReadBytes(file), kHeader + "<root><inner><a>1</a>\r\n<b>2</b>\r\n</inner>\r\n</root>\r\n");
}

TEST(BarnXml, ListOfThreeIsReadByOpeningThreeTimesAndEmptyListEmpties)
{
    ScratchDir dir;
    const std::string file = dir.File("l.xml");
    WriteBytes(file, "<r><i>1</i><i>2</i><i>3</i><x>7</x></r>");
    VqBarnFile xml(file, "r");
    ASSERT_TRUE(xml.OpenRack("r"));
    // Each successful read uses up one "i" element, so call k finds the value k and the fourth
    // attempt finds none.
    for (int k = 1; k <= 3; ++k) {
        int32_t v = 0;
        EXPECT_TRUE(xml.ExchangeLong("i", v, 0));
        EXPECT_EQ(v, k);
    }
    EXPECT_FALSE(xml.OpenRack("i"));
    std::vector<Entry> list(5);
    // No element is called "none", so the five entries are removed instead of being kept as a
    // default.
    ExchangeList(xml, "none", list, [](VqBarnXml&, Entry&) {});
    EXPECT_TRUE(list.empty());
    int32_t x = 0;
    // The failed lookups before this must not move the reader past "x".
    EXPECT_TRUE(xml.ExchangeLong("x", x, 0));
    EXPECT_EQ(x, 7);
}

TEST(BarnXml, ListReadThatFailsLeavesTheListAsItWas)
{
    ScratchDir dir;
    const std::string file = dir.File("l.xml");
    WriteBytes(file, "<r><i><n>1</n></i><i><n>2</n></i></r>");
    VqBarnFile xml(file, "r");
    ASSERT_TRUE(xml.OpenRack("r"));
    // Three entries against two in the file: a read that wrote straight into the list would change
    // its size or its first entry before the second entry throws.
    std::vector<Entry> list = {{7, "a"}, {8, "b"}, {9, "c"}};
    EXPECT_THROW(ExchangeList(xml, "i", list,
                              [](VqBarnXml& x, Entry& e) {
                                  x.ExchangeLong("n", e.n, -1);
                                  if (e.n == 2) throw std::logic_error("damaged entry");
                              }),
                 std::logic_error);
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[0].n, 7);
    EXPECT_EQ(list[2].s, "c");
}

TEST(BarnXml, EntityCases)
{
    struct Case {
        std::string stored;  // element content in the file
        std::string read;    // value that ExchangeString returns
    } cases[] = {
        {"&lt;&quot;&amp;", "<\"&"},
        {"&amp;amp;", "&amp;"},      // the escaped form of "&amp;"
        {"&amp;lt;", "&lt;"},        // decoded once
        {"&apos;&#65;&", "&apos;&#65;&"},  // unknown references stay
        {"&gt;&gt", ">&gt"},
    };
    ScratchDir dir;
    const std::string file = dir.File("e.xml");
    std::string doc = "<r>";
    // All cases share the element name, so the reads below meet them in table order.
    for (const auto& c : cases) doc += "<s>" + c.stored + "</s>";
    WriteBytes(file, doc + "</r>");
    VqBarnFile xml(file, "r");
    ASSERT_TRUE(xml.OpenRack("r"));
    for (const auto& c : cases) {
        std::string v;
        EXPECT_TRUE(xml.ExchangeString("s", v, ""));
        EXPECT_EQ(v, c.read) << c.stored;
    }
    EXPECT_EQ(EscapeXmlEntities("<\"&>"), "&lt;&quot;&amp;&gt;");
    // Escaping does not look for text that is already escaped: the ampersand of "&amp;" is escaped
    // again, and decoding once gives the same text back.
    EXPECT_EQ(EscapeXmlEntities("&amp;"), "&amp;amp;");
}

TEST(BarnXml, ValueExchangesOnOddContent)
{
    ScratchDir dir;
    const std::string file = dir.File("v.xml");
    // One document with odd contents. Elements with the same name are used up in order, so the
    // reads below must keep the order of the elements in this string.
    WriteBytes(file,
               "<r><b>yes</b><b>true</b><b>false</b><ld></ld><l>12ab</l><l></l>"
               "<t name=\"x\">attr</t><e/><after>5</after><ld>1e3x</ld></r>");
    VqBarnFile xml(file, "r");
    ASSERT_TRUE(xml.OpenRack("r"));
    bool b = false;
    EXPECT_FALSE(xml.ExchangeBool("b", b, true));  // other content: default, false
    EXPECT_TRUE(b);
    b = true;
    EXPECT_TRUE(xml.ExchangeBool("b", b, false));
    EXPECT_TRUE(b);
    EXPECT_TRUE(xml.ExchangeBool("b", b, true));
    EXPECT_FALSE(b);
    b = true;
    EXPECT_FALSE(xml.ExchangeBool("b", b, false));  // missing: unchanged
    EXPECT_TRUE(b);
    long double ld = 5;
    // The variable holds 5 and the default is 9, so the 0 can only come from the empty element: it
    // counts as present.
    EXPECT_TRUE(xml.ExchangeLongDouble("ld", ld, 9));
    EXPECT_EQ(ld, 0);
    int32_t l = 0;
    // Reading stops at the first character that is not a digit, so "12ab" gives 12, and the empty
    // element after it gives 0 rather than the default 3.
    EXPECT_TRUE(xml.ExchangeLong("l", l, 0));
    EXPECT_EQ(l, 12);
    EXPECT_TRUE(xml.ExchangeLong("l", l, 3));
    EXPECT_EQ(l, 0);
    // The third "l" does not exist. Here the default 3 is stored, whereas ExchangeBool above left
    // its variable alone.
    EXPECT_FALSE(xml.ExchangeLong("l", l, 3));
    EXPECT_EQ(l, 3);
    std::string t;
    EXPECT_TRUE(xml.ExchangeText("t", t, ""));  // the attribute is ignored
    EXPECT_EQ(t, "attr");
    EXPECT_TRUE(xml.ExchangeText("e", t, "x"));  // empty-element tag
    EXPECT_EQ(t, "");
    EXPECT_TRUE(xml.ExchangeLong("after", l, 0));
    EXPECT_EQ(l, 5);
    EXPECT_EQ(xml.ExchangeLongDouble("ld", ld, 0), true);  // "%Lg" reads the leading number
    EXPECT_EQ(ld, 1000);
}

TEST(BarnXml, DoubleExchange)
{
    ScratchDir dir;
    const std::string file = dir.File("d.xml");
    {
        VqBarnFile xml(file, "w");
        // Eight significant digits are written: 1.23456789 rounds to 1.2345679, while -0.1 gets no
        // trailing zeros.
        double a = 1.23456789, b = -0.1;
        xml.OpenRack("r");
        EXPECT_TRUE(xml.ExchangeDouble("a", a, 0));
        EXPECT_TRUE(xml.ExchangeDouble("b", b, 0));
        xml.CloseRack("r");
    }
    EXPECT_EQ(ReadBytes(file), kHeader + "<r><a>1.2345679</a>\r\n<b>-0.1</b>\r\n</r>\r\n");

    WriteBytes(file, "<r><a>1.2345679</a><e></e><x>abc</x></r>");
    VqBarnFile xml(file, "r");
    ASSERT_TRUE(xml.OpenRack("r"));
    double v = 0;
    EXPECT_TRUE(xml.ExchangeDouble("a", v, 5));
    // Compared exactly, since the text must convert to the same double as the literal.
    EXPECT_EQ(v, 1.2345679);
    EXPECT_TRUE(xml.ExchangeDouble("e", v, 5));  // empty: 0
    EXPECT_EQ(v, 0);
    EXPECT_FALSE(xml.ExchangeDouble("missing", v, 5));
    EXPECT_EQ(v, 5);
    // Text that holds no number throws; neither the default nor 0 stands in for it, unlike the
    // missing and the empty element above.
    EXPECT_EQ(MessageOf([&] { xml.ExchangeDouble("x", v, 0); }), "This is not double");
}

TEST(BarnXml, TagAnalysisQuirks)
{
    ScratchDir dir;
    const std::string file = dir.File("q.xml");
    // '>' in an attribute value ends the tag.
    WriteBytes(file, "<?xml version=\"1.0\"?>\n<r><a k=\">\">x</a><b>1</b></r>");
    {
        VqBarnFile xml(file, "r");
        ASSERT_TRUE(xml.OpenRack("r"));
        std::string t;
        EXPECT_TRUE(xml.ExchangeText("a", t, ""));
        // The tag ends at the first '>', the one inside the quotes, so the rest of the attribute,
        // a quote and the real '>', becomes the start of the content.
        EXPECT_EQ(t, "\">x");
        int32_t b = 0;
        EXPECT_TRUE(xml.ExchangeLong("b", b, -1));
        EXPECT_EQ(b, 1);
    }
    // A comment is an element that stays open, so the file is refused.
    WriteBytes(file, "<?xml version=\"1.0\"?>\n<r><a>x</a><!-- c --><b>1</b></r>");
    // The tags are analysed while the constructor loads the file, so the refusal comes before a
    // rack can be opened.
    EXPECT_EQ(MessageOf([&] { VqBarnFile xml(file, "r"); }), "Illigal Tag Structure");
}

TEST(BarnXml, ReadsLfAndCrLfFilesAlike)
{
    ScratchDir dir;
    const std::string lf = dir.File("lf.xml"), crlf = dir.File("crlf.xml");
    WriteBytes(lf, "<r>\n<t>a\nb</t>\n</r>\n");
    WriteBytes(crlf, "<r>\r\n<t>a\r\nb</t>\r\n</r>\r\n");
    for (const auto& f : {lf, crlf}) {
        VqBarnFile xml(f, "r");
        ASSERT_TRUE(xml.OpenRack("r"));
        std::string t;
        EXPECT_TRUE(xml.ExchangeText("t", t, ""));
        // CR LF inside the content is read as a single LF, so both files give the same three
        // characters.
        EXPECT_EQ(t, "a\nb");
    }
}

TEST(BarnXml, KindCheckLooksAtTheFirst4096Bytes)
{
    ScratchDir dir;
    const std::string tag = "<zorv_cluster>";
    struct Case {
        size_t padding;  // bytes before the tag
        // The tag has 14 characters. After 4082 bytes of padding it ends exactly at byte 4096 and
        // is found; after 4083 its '>' lies outside and the file is refused.
        bool found;
    } cases[] = {{0, true}, {4096 - tag.size(), true}, {4096 - tag.size() + 1, false}, {5000, false}};
    for (const auto& c : cases) {
        const std::string file = dir.File("k.xml");
        WriteBytes(file, std::string(c.padding, ' ') + tag + "<n>4</n></zorv_cluster>");
        std::string msg = MessageOf([&] {
            VqBarnFile xml(file, "r", "zorv_cluster", "This is not cluster file");
            ASSERT_TRUE(xml.OpenRack("zorv_cluster"));
            int32_t n = 0;
            xml.ExchangeLong("n", n, 0);
            EXPECT_EQ(n, 4);
        });
        EXPECT_EQ(msg, c.found ? "(no exception)" : "This is not cluster file") << c.padding;
    }
}

TEST(BarnXml, EveryMessageAFileCanCause)
{
    ScratchDir dir;
    struct Case {
        const char* content;  // nullptr: the file does not exist
        bool kind_check;
        // The two constructors word a missing file differently, hence two rows for it. The broken
        // structures are an end tag cut short and an end tag that nothing opened.
        const char* expected;  // "$" stands for the file name
    } cases[] = {
        {nullptr, false, "$: Cannot File Open"},
        {nullptr, true, "Canot file open $"},
        {"<other></other>", true, "not mine"},
        {"<mine><a>1</a", false, "Illigal Tag Structure"},
        {"<mine></mine></extra>", false, "Illigal Tag Structure"},
        {"<mine><ld>abc</ld></mine>", false, "This is not double"},
    };
    for (const auto& c : cases) {
        const std::string file = dir.File("m.xml");
        // Removes the file of the previous case, so that a null content really means a missing
        // file.
        std::filesystem::remove(file);
        if (c.content) WriteBytes(file, c.content);
        std::string expected = c.expected;
        // The scratch folder has a new name in each run, so the file name is put in here.
        if (size_t p = expected.find('$'); p != std::string::npos) expected.replace(p, 1, file);
        std::string msg = MessageOf([&] {
            // The pointer lets one lambda choose between the constructors, so errors from loading
            // and from the later exchange end up in the same message.
            std::unique_ptr<VqBarnFile> xml;
            if (c.kind_check) xml = std::make_unique<VqBarnFile>(file, "r", "mine", "not mine");
            else xml = std::make_unique<VqBarnFile>(file, "r");
            xml->OpenRack("mine");
            long double ld;
            xml->ExchangeLongDouble("ld", ld, 0);
        });
        EXPECT_EQ(msg, expected) << (c.content ? c.content : "(missing)");
    }
}

TEST(BarnXml, MessagesOfDirectCalls)
{
    EXPECT_EQ(MessageOf([] { VqBarnXml x("a"); }), "IlligalMode");
    EXPECT_EQ(MessageOf([] { VqBarnFile x("rw"); }), "IlligalMode");
    // A writer without a file is enough to check the rack bookkeeping.
    VqBarnXml w("w");
    EXPECT_EQ(w.GetMode(), "w");
    EXPECT_EQ(VqBarnXml("r").GetMode(), "r");
    EXPECT_EQ(MessageOf([&] { w.CloseRack(); }), "Over CloseRack");
    EXPECT_EQ(MessageOf([&] { w.CloseRack("x"); }), "Over CloseRack");
    w.OpenRack("a");
    // The refused close leaves "a" open: closing it by its right name still works, and only then
    // is there nothing left to close.
    EXPECT_EQ(MessageOf([&] { w.CloseRack("b"); }), "Invalid Tag Name:a <> b");
    w.CloseRack("a");
    EXPECT_EQ(MessageOf([&] { w.CloseRack(); }), "Over CloseRack");
}

TEST(BarnXml, FailedSaveKeepsTheOldFile)
{
    ScratchDir dir;
    const std::string file = dir.File("old.xml");
    const std::string old = "old contents";
    // Writes a small document, or leaves by an exception while "doc" is still open. In that case
    // the destructor runs during unwinding and must not replace the file with half a document.
    auto write_doc = [&](bool throw_midway) {
        VqBarnFile xml(file, "w");
        int32_t v = 1;
        xml.OpenRack("doc");
        xml.ExchangeLong("v", v, 0);
        if (throw_midway) throw std::runtime_error("midway");
        xml.CloseRack("doc");
    };

    // An exception while the document is built: nothing is written.
    WriteBytes(file, old);
    EXPECT_THROW(write_doc(true), std::runtime_error);
    EXPECT_EQ(ReadBytes(file), old);

    // A read-only target: the constructor refuses, the file stays.
    chmod(file.c_str(), 0444);
    EXPECT_EQ(MessageOf([&] { write_doc(false); }), "Cannot File Open " + file);
    EXPECT_EQ(ReadBytes(file), old);
    // Makes the file writable again for the successful save further down.
    chmod(file.c_str(), 0644);

    // A folder that does not exist.
    const std::string missing = dir.File("no/such.xml");
    EXPECT_EQ(MessageOf([&] { VqBarnFile xml(missing, "w"); }), "Cannot File Open " + missing);

    // The write fails in the destructor: the caller gets the message.
    const std::string target = dir.File("becomes_dir.xml");
    // The target turns into a folder with something in it after the constructor has accepted it,
    // so the failure can first appear when the writer is destroyed at the end of the lambda. No
    // other exception is active there, so the destructor's own one reaches the caller.
    EXPECT_EQ(MessageOf([&] {
                  VqBarnFile xml(target, "w");
                  xml.OpenRack("doc");
                  xml.CloseRack("doc");
                  std::filesystem::remove(target);
                  std::filesystem::create_directory(target);
                  std::filesystem::create_directory(target + "/keep");
              }),
              "Cannot File Open " + target);
    // The failed save must not have cleared the way by deleting what was there.
    EXPECT_TRUE(std::filesystem::is_directory(target + "/keep"));

    // A successful save replaces the file; no temporary file is left behind.
    write_doc(false);
    EXPECT_EQ(ReadBytes(file), kHeader + "<doc><v>1</v>\r\n</doc>\r\n");
    size_t entries = 0;
    for (const auto& e : std::filesystem::directory_iterator(dir.Path())) (void)e, ++entries;
    EXPECT_EQ(entries, 2u);  // old.xml and becomes_dir.xml
}

TEST(BarnXml, WriterWithoutElementsAndDeferredLoad)
{
    ScratchDir dir;
    const std::string file = dir.File("d.xml");
    { VqBarnFile xml(file, "w"); }
    // With no rack opened, the result is the declaration alone.
    EXPECT_EQ(ReadBytes(file), kHeader);
    {
        VqBarnFile xml("w");
        // On a writer, LoadFile names the file to be written; the document built afterwards lands
        // there when the block ends.
        xml.LoadFile(file);
        int32_t v = 9;
        xml.OpenRack("z");
        xml.ExchangeLong("v", v, 0);
        xml.CloseRack();
    }
    VqBarnFile xml("r");
    // A reader may be asked for its progress before it has a file.
    EXPECT_EQ(xml.GetProgressText(), "0MBytes");
    xml.LoadFile(file);
    EXPECT_EQ(xml.GetFileName(), file);
    EXPECT_EQ(xml.GetProgressText(), "Taging is finished. Analysing");
    ASSERT_TRUE(xml.OpenRack("z"));
    int32_t v = 0;
    xml.ExchangeLong("v", v, 0);
    EXPECT_EQ(v, 9);
    // In phase 3 the progress text shows the list counter, so both are set here by hand.
    xml.SetPhase(3);
    xml.SetListCounter(41);
    EXPECT_EQ(xml.GetProgressText(), "Analysing Vector:41");
}

// Progress during the tag analysis, seen from a reader's derived class.
class ProgressProbe : public VqBarnXml {
public:
    ProgressProbe() : VqBarnXml("r") {}
    void Load(const std::string& text) { SetDocumentText(text); }
    std::string Phase1Text()
    {
        // The phase decides which text is given, so it is set to 1 again to get the analysis
        // wording after loading is over.
        SetPhase(1);
        return GetProgressText();
    }
};

TEST(BarnXml, ProgressTextWhileAnalysing)
{
    ProgressProbe p;
    p.Load("<a>xx</a>  ");  // 11 characters, the last tag ends at position 8
    // Position 8 counts from zero, so 9 of 11 characters are done. 9 / 11 is 81.818 percent, and
    // the expected text has it cut to 81.81, not rounded to 81.82.
    EXPECT_EQ(p.Phase1Text(), "Analyzing....9/11 :81.81%");
}

}  // namespace
