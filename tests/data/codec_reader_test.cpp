// The reader fills records straight from the bytes: it must still judge the whole
// text as XML (end tags, quotes, terminators, markup it refuses) wherever the
// record's fields happen to be, and read values the way a tree would have given them.

#include <gtest/gtest.h>

#include <string>

#include "data/codec.h"
#include "data/records.h"

namespace {

std::string Count(const std::string& inner) { return "<BuildingCount>" + inner + "</BuildingCount>"; }

TEST(XmlReader, RefusesMalformedMarkupAnywhere) {
  const std::string cases[] = {
      Count("<count>1</have>"),               // wrong end tag of a field
      Count("<x><y></x></y>"),                // crossed inside a skipped element
      Count("<x>"),                           // unclosed skipped element
      "<BuildingCount><count>1</count>",      // unclosed root
      "<BuildingCount></BuildingCount></x>",  // end tag after the root
      Count("<x a=\"1\"b=\"2\"/>"),           // attributes run together
      Count("<x a=1/>"),                      // unquoted value
      Count("<x a=\"1/>"),                    // unclosed value
      Count("<x a/>"),                        // attribute without a value
      Count("<x/ >"),                         // '/' not followed by '>'
      Count("<!-- open"),                     // unclosed comment
      Count("<![CDATA[open"),                 // unclosed CDATA
      Count("<?pi open"),                     // unclosed processing instruction
      Count("<?xml version=\"1.0\"?>"),       // declaration inside the root
      Count("<count><?xml version=\"1.0\"?>1</count>"),
      "<!DOCTYPE BuildingCount []><BuildingCount/>",  // no document type declarations
      Count("<1x/>"),                                 // a name starts with a letter
      Count("< count>1</count>"),
      Count("<count>1</ count>"),
      Count("<count>1</count"),
  };
  for (const std::string& text : cases)
    EXPECT_THROW((void)Data::Desrialize<Data::BuildingCount>(text), Data::CodecError) << text;
}

struct ReadCase {
  const char* what;
  std::string text;
  std::string id;
  int count;
};

TEST(XmlReader, ReadsValuesAsTheTextMeansThem) {
  const ReadCase cases[] = {
      {"entities and character references", Count("<id>&lt;&gt;&amp;&apos;&quot;&#65;&#x42;</id>"), "<>&'\"AB", 0},
      {"an unknown or unfinished reference stays text", Count("<id>&foo; &#x41 &</id>"), "&foo; &#x41 &", 0},
      {"CR LF and a lone CR read as LF", Count("<id>a\r\nb\rc</id>"), "a\nb\nc", 0},
      {"CR LF inside CDATA too", Count("<id><![CDATA[a\r\nb]]></id>"), "a\nb", 0},
      {"markup characters in CDATA", Count("<id><![CDATA[<x>&amp;]]></id>"), "<x>&amp;", 0},
      {"the first of two values wins", Count("<count>1</count><count>2</count>"), "global_id", 1},
      {"a repeated value is not read at all", Count("<count>1</count><count>x</count>"), "global_id", 1},
      {"fields in any order, with comments between", Count("<count>3</count><!-- c --><?pi?><id>v</id>"), "v", 3},
      {"an unknown element with the field's name inside", Count("<other><count>9</count></other><count>4</count>"),
       "global_id", 4},
      {"spaces inside the tags", "<BuildingCount ><count >5</count ><id\n>w</id></BuildingCount >", "w", 5},
      {"attributes on a field", Count("<count a='1' b=\"&amp;\">6</count>"), "global_id", 6},
      {"a field written empty", Count("<id /><count>7</count>"), "", 7},
      {"whitespace around the root", "\n<?xml version=\"1.0\"?>\n<!-- c -->" + Count("<count>8</count>") + "\n ",
       "global_id", 8},
  };
  for (const ReadCase& c : cases) {
    const auto r = Data::Desrialize<Data::BuildingCount>(c.text);
    ASSERT_TRUE(r.has_value()) << c.what;
    EXPECT_EQ(r->id, c.id) << c.what;
    EXPECT_EQ(r->count, c.count) << c.what;
  }
}

TEST(XmlReader, ResolvesNamespaceValuesWithTheirReferences) {
  // The declaration's value is compared after its references are replaced.
  EXPECT_FALSE(Data::Desrialize<Data::Player>(
      "<Player xmlns:q=\"&#x68;ttp://www.w3.org/2001/XMLSchema-instance\" q:nil=\"&#x74;rue\"/>"));
  // A default namespace given by reference is a namespace still.
  const auto c = Data::Desrialize<Data::BuildingCount>(Count("<count xmlns=\"&#x75;rn:o\">6</count><have>2</have>"));
  ASSERT_TRUE(c.has_value());
  EXPECT_EQ(c->count, 0);
  EXPECT_EQ(c->have, 2);
}

TEST(XmlReader, ListsGiveTheItemsOfEveryOccurrence) {
  const auto p = Data::Desrialize<Data::Player>(
      "<Player><buildings><Building><level>1</level></Building></buildings><gems>3</gems>"
      "<buildings><x/><Building><level>2</level></Building><Building><level>3</level></Building></buildings>"
      "</Player>");
  ASSERT_TRUE(p.has_value());
  ASSERT_EQ(p->buildings.size(), 3u);
  EXPECT_EQ(p->buildings[0].level, 1);
  EXPECT_EQ(p->buildings[2].level, 3);
  EXPECT_EQ(p->gems, 3);
}

}  // namespace
