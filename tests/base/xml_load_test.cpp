/*
 * Checks how XML tables are loaded through TinyXML, from a file with LoadXmlDocument or from
 * memory with ParseXmlText. The cases cover line ends, parse errors, text cut inside a UTF-8
 * character, bounds on size, nesting and attributes, and tables without an element. The fixture
 * provides a temporary folder for the written files and captures the log in g_pendingLogText;
 * tests that load several texts clear it in between so that a message belongs to one load.
 */
#include "base/files/xml_load.h"

#include <gtest/gtest.h>

#include <string>

#include "base/log.h"
#include "kit/file.h"
#include "support/game_globals.h"
#include "support/temp_folder.h"

namespace {

class XmlLoad : public ::testing::Test {
 protected:
  std::string Write(const std::string& name, const std::string& text) {
    return folder_.Write(name, text);
  }

  TempFolder folder_{"xml_load"};
  LogCapture log_;
};

TEST_F(XmlLoad, LoadsADocumentWithAnyLineEnds) {
  // Mixes CR LF, a lone CR and a lone LF in one file.
  std::string path =
      Write("kuv.xml",
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
            "<config>\r<title>\xe3\x81\x82</title>\r\n<size w=\"1280\"/>\n</config>");
  TiXmlDocument document;
  ASSERT_TRUE(LoadXmlDocument(document, path.c_str()));
  EXPECT_EQ(std::string(document.Value()), path);
  TiXmlElement* title = document.FirstChildElement("config")->FirstChildElement("title");
  ASSERT_NE(title, nullptr);
  EXPECT_STREQ(title->GetText(), "あ");
  int width = 0;
  ASSERT_NE(document.FirstChildElement("config")->FirstChildElement("size"), nullptr);
  document.FirstChildElement("config")->FirstChildElement("size")->QueryIntAttribute("w", &width);
  EXPECT_EQ(width, 1280);
  EXPECT_EQ(g_pendingLogText, "");
}

TEST_F(XmlLoad, ParseErrorFailsAndLogsWhereItHappened) {
  // Lone CRs count as line ends, so the broken tag is on line 3.
  std::string path = Write("broken.xml", "<config>\r<a>1</a>\r<b x=\"2></config>");
  TiXmlDocument document;
  EXPECT_FALSE(LoadXmlDocument(document, path.c_str()));
  EXPECT_TRUE(document.Error());
  EXPECT_EQ(document.ErrorRow(), 3);
  EXPECT_NE(g_pendingLogText.find("Error:" + path + ": XML error at line 3, column"),
            std::string::npos)
      << g_pendingLogText;
  // The parser's own description must reach the log along with the position.
  EXPECT_NE(g_pendingLogText.find(document.ErrorDesc()), std::string::npos);
}

TEST_F(XmlLoad, EmptyOrMissingFileFails) {
  TiXmlDocument document;
  EXPECT_FALSE(LoadXmlDocument(document, Write("empty.xml", "").c_str()));
  EXPECT_TRUE(document.Error());
  EXPECT_NE(g_pendingLogText.find("empty.xml"), std::string::npos);

  // A missing file leaves no parse error behind, also from an earlier load.
  g_pendingLogText.clear();
  // The document is reused on purpose: it still carries the error of the empty file, which this
  // load has to clear although it finds nothing to parse.
  EXPECT_FALSE(LoadXmlDocument(document, (folder_ / "missing.xml").c_str()));
  EXPECT_FALSE(document.Error());
  EXPECT_EQ(g_pendingLogText, "");
}

// Records the text the parser is handed, and whether the bytes a character step from its last
// byte can reach are there and zero.
class ParseBufferProbe : public TiXmlDocument {
 public:
  const char* Parse(const char* p, TiXmlParsingData* data, TiXmlEncoding encoding) override {
    text = p;
    // The terminator stands at text.size(). A four-byte step from the last character, at size() -
    // 1, lands on size() + 3, so the three bytes behind the terminator are checked as well.
    for (size_t k = 1; k < 4; ++k) paddedWithZeros = paddedWithZeros && p[text.size() + k] == 0;
    return TiXmlDocument::Parse(p, data, encoding);
  }
  std::string text;
  bool paddedWithZeros = true;
};

TEST_F(XmlLoad, TextEndingInsideACharacterNeverLetsTheParserRunPastIt) {
  const std::string declaration = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";
  struct Case {
    const char* name;
    std::string input;
    std::string parsed;
    bool parses;
  };
  // An incomplete character at the end is dropped before parsing. Whether the rest parses depends
  // on what is left: an open element fails, a closed one succeeds. Dropping the lone f0 uncovers
  // e3 81, itself cut short, so the trimming has to repeat. The case with a zero inside passes its
  // length of 12, since a plain C string would stop at that zero.
  const Case cases[] = {
      {"cut after a 3-byte lead", declaration + "<a>\xe3", declaration + "<a>", false},
      {"cut after 2 of 3 bytes", declaration + "<a>\xe3\x81", declaration + "<a>", false},
      {"cut after 3 of 4 bytes", "<a>x</a>\xf0\x9f\x98", "<a>x</a>", true},
      {"cut after a 2-byte lead", "<a>x</a>\xc3", "<a>x</a>", true},
      {"a zero inside ends the text first", std::string("<a>x</a>\xe3\0\x81\x82", 12), "<a>x</a>",
       true},
      {"dropping one leaves another cut short", "<a/>\xe3\x81\xf0", "<a/>", true},
      {"complete characters stay", "<a>\xe3\x81\x82</a>\xc3\xa9", "<a>\xe3\x81\x82</a>\xc3\xa9",
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ParseBufferProbe document;
    EXPECT_EQ(ParseXmlText(document, c.input.data(), c.input.size(), "cut.xml"), c.parses);
    EXPECT_EQ(document.text, c.parsed);
    EXPECT_TRUE(document.paddedWithZeros);
  }
}

TEST_F(XmlLoad, RefusesNestingDeeperThanTheParserCanTake) {
  // Deep enough to exhaust the parser's stack if it ever reached it.
  std::string deep;
  // The elements are never closed; the expected message shows that depth is the reason for the
  // refusal, not the missing end tags.
  for (int i = 0; i < 200000; ++i) deep += "<a>";
  TiXmlDocument document;
  EXPECT_FALSE(LoadXmlDocument(document, Write("deep.xml", deep).c_str()));
  EXPECT_NE(g_pendingLogText.find("nested deeper than"), std::string::npos);

  // Exactly as deep as allowed, with markup that must not count as a level.
  std::string ok = "<!-- <x><x> --><![CDATA[<y>]]>";
  // The quoted values hold a '>' and something that looks like a tag, so a depth count that
  // ignored quotes would end tags too early or see extra levels.
  for (int i = 0; i < kMaxXmlDepth; ++i) ok += "<a b='>' c=\"<d>\">";
  for (int i = 0; i < kMaxXmlDepth; ++i) ok += "</a>";
  EXPECT_TRUE(ParseXmlText(document, ok.data(), ok.size(), "ok.xml"));
}

// An element carrying `count` distinct attributes, each value holding an "=" that is no attribute.
std::string ElementWithAttributes(int count, const char* end) {
  std::string element = "<game";
  for (int i = 0; i < count; ++i) element += " a" + std::to_string(i) + "='x=y'";
  return element + end;
}

TEST_F(XmlLoad, RefusesAnElementWithMoreAttributesThanTheBound) {
  const std::string many = std::to_string(kMaxXmlAttributes) + " attributes";
  const std::string atBound = ElementWithAttributes(kMaxXmlAttributes, ">");
  struct Case {
    const char* name;
    std::string text;
    bool parses;
  };
  // The bound applies to one element, not to the document: two elements that each reach it still
  // parse, while one attribute more on a nested element is refused.
  const Case cases[] = {
      {"one past the bound", ElementWithAttributes(kMaxXmlAttributes + 1, "></game>"), false},
      {"one past, self-closing", ElementWithAttributes(kMaxXmlAttributes + 1, "/>"), false},
      {"one past, on a nested element",
       "<kuv><!-- <a b=c> -->" + ElementWithAttributes(kMaxXmlAttributes + 1, "/>") + "</kuv>",
       false},
      {"exactly at the bound", atBound + "</game>", true},
      {"the bound on each of two elements",
       "<kuv>" + atBound + "</game>" + atBound + "</game></kuv>", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    g_pendingLogText.clear();
    TiXmlDocument document;
    EXPECT_EQ(ParseXmlText(document, c.text.data(), c.text.size(), "kuv.xml"), c.parses);
    EXPECT_EQ(
        g_pendingLogText.find("kuv.xml: XML element with more than " + many) != std::string::npos,
        !c.parses)
        << g_pendingLogText;
  }
}

// Counts what a table read asks of the files: it claims one file of a given size.
class SizedSource : public KitFileSource {
 public:
  explicit SizedSource(int64_t size) : size_(size) {}
  // Any path opens with the same handle, so the load gets as far as asking for the size.
  int64_t Open(const char*) override { return 1; }
  int64_t Size(int64_t) override { return size_; }
  int64_t Read(int64_t, void*, int64_t) override {
    ++reads;
    return 0;
  }
  bool Seek(int64_t, int64_t) override { return false; }
  int64_t Tell(int64_t) override { return 0; }
  void Close(int64_t) override {}
  int reads = 0;

 private:
  int64_t size_;
};

TEST_F(XmlLoad, ATableLargerThanTheBoundIsRefusedUnread) {
  // 50 shifted left by 20 is 52428800, the size the log must name. The reported size alone has to
  // cause the refusal, hence the expected count of 0 reads.
  SizedSource source(int64_t{50} << 20);
  SetKitFileSource(&source);
  TiXmlDocument document;
  bool refused = false;
  EXPECT_FALSE(LoadXmlDocument(document, "data\\voice.xml", &refused));
  // The source is a local object behind a global setting, and the loads further down need the real
  // files again.
  SetKitFileSource(nullptr);
  EXPECT_TRUE(refused);
  EXPECT_EQ(source.reads, 0);
  EXPECT_NE(g_pendingLogText.find("voice.xml: 52428800 bytes is too large to read (at most " +
                                  std::to_string(kMaxXmlTableBytes) + ")"),
            std::string::npos)
      << g_pendingLogText;

  // A text handed over whole is held to the same bound.
  const std::string big(static_cast<size_t>(kMaxXmlTableBytes) + 1, ' ');
  g_pendingLogText.clear();
  EXPECT_FALSE(ParseXmlText(document, big.data(), big.size(), "big.xml", &refused));
  EXPECT_TRUE(refused);
  EXPECT_NE(g_pendingLogText.find("big.xml: XML of " + std::to_string(big.size()) +
                                  " bytes is larger than a table may be"),
            std::string::npos)
      << g_pendingLogText;

  // Missing or malformed is no refusal: there is nothing a default would stand in for.
  for (const char* text : {"", "<a>"}) {
    const std::string path = text[0] ? Write("bad.xml", text) : folder_ / "missing.xml";
    EXPECT_FALSE(LoadXmlDocument(document, path.c_str(), &refused));
    // The flag was left true by the refusal above, so the load must reset it and not merely leave
    // it alone.
    EXPECT_FALSE(refused) << path;
  }
}

TEST_F(XmlLoad, ATableWithoutAnElementIsDamaged) {
  const std::string declaration = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
  struct Case {
    const char* name;
    std::string text;
    const char* logged;  // null: the table loads
  };
  // The hyphens that open a comment can't also close it, so the third case is still inside its
  // comment. Damage matters up to the first element: the last case is cut inside a comment too,
  // but its table was already complete and it loads without a log line.
  const Case cases[] = {
      {"cut inside the leading comment", declaration + "<!-- dialog settings\n<dialog x='1'",
       "XML damaged: it ends inside a comment"},
      {"cut right after the comment opens", "<!--", "XML damaged: it ends inside a comment"},
      {"a comment that only seems closed", "<!-->", "XML damaged: it ends inside a comment"},
      {"a declaration and a whole comment only", declaration + "<!-- nothing yet -->",
       "XML holds no element"},
      {"a comment before the table", "<!-- a -->\n<dialog x='1'/>", nullptr},
      {"cut inside a comment after the table", "<dialog x='1'/>\n<!-- end", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    g_pendingLogText.clear();
    TiXmlDocument document;
    EXPECT_EQ(LoadXmlDocument(document, Write("dialog.xml", c.text).c_str()), !c.logged);
    if (c.logged) {
      // Callers that look at the document instead of the return value must see the failure as
      // well.
      EXPECT_TRUE(document.Error());
      EXPECT_NE(g_pendingLogText.find(std::string("dialog.xml: ") + c.logged), std::string::npos)
          << g_pendingLogText;
    } else {
      EXPECT_EQ(g_pendingLogText, "");
    }
  }
}

}  // namespace
