/*
 * Checks ReadDictionary from outside, with inline XML documents: one covers the conversions and
 * the order of the pairs, and a set of unusable inputs covers the empty answer.
 */
#include "platform/resources/property_list.h"

#include <gtest/gtest.h>

namespace Platform::PropertyList {
namespace {

TEST(PropertyListTest, ScalarsReadAsTextInDocumentOrderAndEverythingElseIsLeftOut)
{
    // The array under "list" has no text form, so eight keys give seven pairs. The escaped
    // ampersand is decoded by the parser, before the text is copied.
    const auto values = ReadDictionary(R"(<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">
<plist version="1.0"><dict>
  <key>appId</key><string>com.rovanta.app</string>
  <key>wait_for_deeplink</key><true/>
  <key>off</key><false/>
  <key>count</key><integer>42</integer>
  <key>below</key><integer>-3</integer>
  <key>deeplink_wait_time</key><real>2.5</real>
  <key>list</key><array><string>x</string></array>
  <key>escaped</key><string>a &amp; b</string>
</dict></plist>)");
    // The assertion stops the test here on an empty result, since the next line dereferences it.
    ASSERT_TRUE(values);
    // The dictionary is a vector, so this comparison also fails if the pairs come in another
    // order.
    EXPECT_EQ(*values, (Dictionary{{"appId", "com.rovanta.app"},
                                   {"wait_for_deeplink", "True"},
                                   {"off", "False"},
                                   {"count", "42"},
                                   {"below", "-3"},
                                   {"deeplink_wait_time", "2.5"},
                                   {"escaped", "a & b"}}));
}

TEST(PropertyListTest, ADocumentThatIsNotADictionaryReadsAsNone)
{
    // The empty text is turned away before parsing. The array document is well formed and fails on
    // its root type, while the last one breaks off inside the dictionary.
    for (const char* document : {"", "not a plist", "<plist version=\"1.0\"><array/></plist>",
                                 "<plist version=\"1.0\"><dict><key>a</key>"}) {
        EXPECT_FALSE(ReadDictionary(document)) << document;
    }
}

} // namespace
} // namespace Platform::PropertyList
