// The property-list reader: the value tree, geometry strings, refusal of bad input, the trees the
// manifest's placeholders stand in with, and the trees kept per file stamp.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "engine/PropertyList.h"
#include "engine/SpriteFrame.h"
#include "support/AssetFixtures.h"

using namespace engine;
using vqtest::EngineHarness;

namespace {

// Wraps a body in the XML declaration, doctype and plist root, so a test spells out only the value
// it cares about. An empty body gives a well-formed document with no value in it, which
// CorruptInputIsRefusedWhole uses as a refused case.
std::string plist(const std::string& body) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!DOCTYPE plist>\n<plist version=\"1.0\">" + body +
           "</plist>";
}

}  // namespace

// One dictionary holds every kind, and each entry is read back through the reader for that kind.
// Eight keys are written but seven entries come out, because zeta appears twice.
TEST(PropertyList, ReadsEveryValueKindInFileOrder) {
    PlistValue root;
    ASSERT_TRUE(PropertyList::parse(plist("<dict>"
                                          "<key>zeta</key><string>a &amp; b</string>"
                                          "<key>count</key><integer> -42 </integer>"
                                          "<key>ratio</key><real>2.5e-1</real>"
                                          "<key>on</key><true/>"
                                          "<key>off</key><false/>"
                                          "<key>list</key><array><integer>1</integer><dict/><array/></array>"
                                          "<key>when</key><date>2020-01-01T00:00:00Z</date>"
                                          "<key>zeta</key><string>again</string>"
                                          "</dict>"),
                                    &root));
    ASSERT_TRUE(root.isDict());
    ASSERT_EQ(root.size(), 7u);  // the repeated key replaces its entry in place
    // The repeated zeta keeps its first position although its value was read last; appending it
    // again would put count at the front.
    EXPECT_EQ(root.entries()[0].first, "zeta");
    EXPECT_EQ(root["zeta"].asString(), "again");
    // The spaces around -42 inside the element do not spoil the number.
    EXPECT_EQ(root["count"].asInt(), -42);
    EXPECT_DOUBLE_EQ(root["ratio"].asDouble(), 0.25);
    EXPECT_TRUE(root["on"].asBool());
    // The fallback passed is true, so a false result can only come from the stored value.
    EXPECT_FALSE(root["off"].asBool(true));
    EXPECT_EQ(root["list"].size(), 3u);
    EXPECT_TRUE(root["list"].at(1).isDict());
    // The list holds three items, and an index past the end gives a null value instead of failing.
    EXPECT_TRUE(root["list"].at(7).isNull());
    EXPECT_EQ(root["when"].asString(), "2020-01-01T00:00:00Z");
    EXPECT_TRUE(root["missing"].isNull());
    // Looking up a key in a null value gives null again, so a chain of lookups needs no checks on
    // the way; the fallback 9 comes out at the end.
    EXPECT_EQ(root["missing"]["deeper"].asInt(9), 9);
}

// Every value goes through all four readers with fallbacks -1, -1.0 and false. A -1 in the table
// therefore means that the conversion was refused, while a false may be either a real answer or
// the fallback.
TEST(PropertyList, LenientReadersConvertBetweenNumbersStringsAndBooleans) {
    struct Case {
        PlistValue v;
        // Fractions are cut, so "12.75" gives 12. Numbers outside the range of int give the
        // fallback instead of wrapping: 1 << 40 and 1e12 both read as -1 here, yet come through
        // whole as doubles.
        int asInt;
        double asDouble;
        bool asBool;
        // Also the trace label for the case, so it is what identifies a failing row; the array row
        // has an empty one.
        std::string asString;
    } cases[] = {
        {PlistValue::string("12.75"), 12, 12.75, false, "12.75"},
        {PlistValue::string("YES"), -1, -1.0, true, "YES"},
        {PlistValue::string("abc"), -1, -1.0, false, "abc"},
        {PlistValue::integer(7), 7, 7.0, true, "7"},
        {PlistValue::integer(1ll << 40), -1, 1099511627776.0, true, "1099511627776"},
        {PlistValue::real(1e12), -1, 1e12, true, "1e+12"},
        {PlistValue::boolean(true), 1, 1.0, true, "true"},
        {PlistValue::array(), -1, -1.0, false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.asString);
        EXPECT_EQ(c.v.asInt(-1), c.asInt);
        EXPECT_DOUBLE_EQ(c.v.asDouble(-1.0), c.asDouble);
        EXPECT_EQ(c.v.asBool(false), c.asBool);
        EXPECT_EQ(c.v.asString(), c.asString);
    }
}

// Well-formed strings come first, then a formatted rectangle read back, then strings that must be
// refused. Spaces after a comma, fractions, exponents and negative positions are accepted.
TEST(PropertyList, GeometryStrings) {
    Rect r;
    ASSERT_TRUE(PropertyList::parseRect("{{10, 20.5},{30,40}}", &r));
    EXPECT_EQ(r, Rect(10, 20.5f, 30, 40));
    Point p;
    ASSERT_TRUE(PropertyList::parsePoint("{-1.5,2e1}", &p));
    EXPECT_EQ(p, Point(-1.5f, 20.f));
    Size s;
    ASSERT_TRUE(PropertyList::parseSize("{64,32}", &s));
    EXPECT_EQ(s, Size(64, 32));
    // The same r is written again, so the next check sees what formatRect produced and parseRect
    // read back. The numbers used have exact float values, which lets the comparison be exact.
    EXPECT_TRUE(PropertyList::parseRect(PropertyList::formatRect(Rect(1.25f, -3, 7, 9)), &r));
    EXPECT_EQ(r, Rect(1.25f, -3, 7, 9));

    // Each string goes to both parsers, so it has to be wrong for a rectangle and for a point.
    // Some have the right outline but an unusable number: nan, inf, or 1e999, which overflows. The
    // last is shaped like a rectangle but has a width of -1.
    for (const char* bad : {"", "{}", "{1}", "{1,2,3}", "{{1,2},{3}}", "{a,b}", "{1,nan}", "{1,inf}",
                            "{1e999,1}", "{1;2}", "{{0,0},{-1,5}}"}) {
        EXPECT_FALSE(PropertyList::parseRect(bad, &r)) << bad;
        EXPECT_FALSE(PropertyList::parsePoint(bad, &p)) << bad;
    }
    // A size may not be negative, though the same kind of pair is fine as a point: {-1.5,2e1} was
    // accepted above.
    EXPECT_FALSE(PropertyList::parseSize("{-1,4}", &s));
}

// An error anywhere refuses the whole document: the caller gets false and a null value, not the
// part read before the error.
TEST(PropertyList, CorruptInputIsRefusedWhole) {
    // 200 arrays inside each other, all properly closed, so only the depth can be the reason for
    // refusal. The three levels at the end of the test must still pass, which keeps the limit from
    // being set too low.
    std::string deep;
    for (int i = 0; i < 200; ++i) deep += "<array>";
    for (int i = 0; i < 200; ++i) deep += "</array>";
    // The last case needs its length of 49 spelled out: built from the literal alone, the string
    // would stop at the NUL and the parser would see a cut-off document instead of a key with a
    // NUL inside.
    const std::string cases[] = {
        "",
        "not xml at all",
        plist("<dict><key>a</key><string>unterminated</dict>"),
        plist("<dict><key>a</key></dict>"),                     // key without value
        plist("<dict><key>a</key><key>b</key><true/></dict>"),  // two keys in a row
        plist("<dict><string>no key</string></dict>"),
        plist("<dict><key>n</key><integer>12abc</integer></dict>"),
        plist("<dict><key>n</key><integer>99999999999999999999999</integer></dict>"),
        plist("<dict><key>n</key><real>nan</real></dict>"),
        plist("<dict><key>x</key><unknown/></dict>"),
        plist("<string>a root that is no container</string>"),
        plist(""),
        plist(deep),
        std::string("<plist><dict><key>a\0b</key><true/></dict></plist>", 49),  // NUL inside
    };
    for (const std::string& c : cases) {
        // Starts with content so that the null check proves parse clears the output on failure; a
        // default value would pass even if parse left it untouched.
        PlistValue v = PlistValue::string("stale");
        EXPECT_FALSE(PropertyList::parse(c, &v)) << c.substr(0, 80);
        EXPECT_TRUE(v.isNull());
    }
    PlistValue shallow;
    EXPECT_TRUE(PropertyList::parse(plist("<array><array><array/></array></array>"), &shallow));
}

// Covers a real file, a file that exists but is broken, a path with neither file nor manifest
// line, and an empty path.
TEST(PropertyList, LoadsFilesAndRefusesUnlistedMissingOnes) {
    EngineHarness h;
    ASSERT_TRUE(vqtest::installFixtures(h, "engine/anims", "anims"));
    // The elements are never closed, so the file is found but cannot be parsed.
    ASSERT_TRUE(vqtest::writeAsset(h, "bad.plist", "<plist><dict><key>x</key>"));
    PlistValue v;
    // Set to the opposite of the expected answer, so the check shows that loadFile writes the
    // flag. The flag argument is optional, as the later calls show.
    bool placeholder = true;
    ASSERT_TRUE(PropertyList::loadFile("anims/hero_walk.plist", &v, &placeholder));
    EXPECT_FALSE(placeholder);
    EXPECT_EQ(v["frames"].size(), 5u);
    EXPECT_EQ(v["metadata"]["textureFileName"].asString(), "hero_walk.png");
    EXPECT_FALSE(PropertyList::loadFile("bad.plist", &v));
    EXPECT_FALSE(PropertyList::loadFile("nowhere.plist", &v));
    EXPECT_FALSE(PropertyList::loadFile("", &v));
}

// What a manifest line stands in with: the frames (names, rectangles that do not overlap, source
// sizes) and animations (frame names, delays) a real file would hold.
TEST(PropertyList, PlaceholdersFollowTheManifestShape) {
    EngineHarness h;
    // Each line is path, kind and settings, parted by tabs, with spaces between the settings.
    // Order matters: in fx/mixed.plist a.png and b.png take the size given before them, 10x10,
    // while the numbered run also picks up the digits and the 20x30 that follow its count.
    ASSERT_TRUE(
        vqtest::writeManifest(h,
                              "fx/effect.plist\tframes\tprefix=effect_ count=12 ext=.png size=96x80\n"
                              "fx/mixed.plist\tframes\tsize=10x10 names=a.png,b.png prefix=n start=0 "
                              "count=3 digits=3 size=20x30 texture=fx/shared.png\n"
                              "fx/hit.plist\tanimations\tsheet=fx/effect.plist anim=hit prefix=effect_ "
                              "count=3 delay=0.05 units=1,2 loops=3 restore=1 anim=once names=a.png\n"));
    PlistValue v;
    bool placeholder = false;
    ASSERT_TRUE(PropertyList::loadFile("fx/effect.plist", &v, &placeholder));
    EXPECT_TRUE(placeholder);
    // All uses of this reference come before the next loadFile writes into v, whose tree it may
    // point into.
    const PlistValue& frames = v["frames"];
    ASSERT_EQ(frames.size(), 12u);
    // Without a start setting the numbers run from 1, and without digits they are not padded, so
    // count=12 ends at effect_12.png.
    EXPECT_EQ(frames.entries().front().first, "effect_1.png");
    EXPECT_EQ(frames.entries().back().first, "effect_12.png");
    Rect first, last;
    ASSERT_TRUE(PropertyList::parseRect(frames["effect_1.png"]["frame"].asString(), &first));
    ASSERT_TRUE(PropertyList::parseRect(frames["effect_12.png"]["frame"].asString(), &last));
    EXPECT_EQ(first.size, Size(96, 80));
    // The last rectangle is drawn in by one unit on each side, 96 - 2 = 94 and 80 - 2 = 78, so
    // neighbours that only share an edge do not count as overlapping.
    EXPECT_FALSE(first.intersectsRect(Rect(last.origin.x + 1, last.origin.y + 1, 94, 78)));
    EXPECT_EQ(frames["effect_5.png"]["sourceSize"].asString(), "{96,80}");
    // The line has no texture setting, so the key is left out and not filled with a guess.
    EXPECT_FALSE(v["metadata"].has("textureFileName"));

    ASSERT_TRUE(PropertyList::loadFile("fx/mixed.plist", &v));
    // Two listed names and three numbered ones.
    ASSERT_EQ(v["frames"].size(), 5u);
    EXPECT_EQ(v["frames"]["a.png"]["sourceSize"].asString(), "{10,10}");
    // start=0 with count=3 numbers the run 0 to 2, and digits=3 pads the last to n002.
    EXPECT_EQ(v["frames"]["n002.png"]["sourceSize"].asString(), "{20,30}");
    EXPECT_TRUE(v["frames"].has("n000.png"));
    EXPECT_EQ(v["metadata"]["textureFileName"].asString(), "fx/shared.png");

    ASSERT_TRUE(PropertyList::loadFile("fx/hit.plist", &v));
    EXPECT_EQ(v["properties"]["spritesheets"].at(0).asString(), "fx/effect.plist");
    EXPECT_FALSE(v.has("frames"));  // no size: its frames come from the sheet
    const PlistValue& hit = v["animations"]["hit"];
    ASSERT_EQ(hit["frames"].size(), 3u);
    EXPECT_EQ(hit["frames"].at(2)["spriteframe"].asString(), "effect_3.png");
    // The two units repeat over the three frames: 1, 2, then 1 again.
    EXPECT_FLOAT_EQ(hit["frames"].at(1)["delayUnits"].asFloat(), 2.f);
    EXPECT_FLOAT_EQ(hit["frames"].at(2)["delayUnits"].asFloat(), 1.f);
    EXPECT_FLOAT_EQ(hit["delayPerUnit"].asFloat(), 0.05f);
    EXPECT_EQ(hit["loops"].asInt(), 3);
    EXPECT_TRUE(hit["restoreOriginalFrame"].asBool());
    // The second anim setting opens a new animation, and restore=1 from the first does not carry
    // over. With true as the fallback, false shows that the value is really stored in the tree.
    EXPECT_FALSE(v["animations"]["once"]["restoreOriginalFrame"].asBool(true));
}

// Each shape breaks one rule of the settings and must make its path fail to load, leaving a null
// value, instead of yielding a partial tree.
TEST(PropertyList, PlaceholdersWithABadShapeAreRefused) {
    EngineHarness h;
    // Besides missing and malformed settings, the list covers limits (20000 frames and 12 digits
    // are too many), a names list holding only empty names, and paths that climb out with ../ or
    // start at the root.
    const char* shapes[] = {
        "frames\tprefix=a_ count=3",   // no size
        "frames\tsize=10x10",          // no frames
        "frames\tsize=10x10 count=3",  // count without a prefix
        "frames\tsize=10x10 prefix=a count=-1",
        "frames\tsize=10x10 prefix=a count=20000",
        "frames\tsize=10x10 prefix=a count=2 digits=12",
        "frames\tsize=0x10 names=a.png",
        "frames\tsize=10x10 names=a.png colour=red",  // unknown key
        "frames\tsize=10x10 names=a.png texture=../up.png",
        "frames\tsize=10x10 names=,",
        "animations\tdelay=0.1",  // delay outside an animation
        "animations\tanim=x",     // no frames
        "animations\tanim= names=a.png",
        "animations\tanim=x names=a.png delay=-1",
        "animations\tanim=x names=a.png restore=yes",
        "animations\tanim=x names=a.png units=1,x",
        "animations\tsheet=/etc/passwd anim=x names=a.png",
        "image\t10x10",  // not a property list kind
    };
    // Shape i becomes the line for bad<i>.plist, all in one manifest, and the loop below builds
    // the same names to reach each line on its own.
    std::string manifest;
    for (size_t i = 0; i < std::size(shapes); ++i)
        manifest += "bad" + std::to_string(i) + ".plist\t" + shapes[i] + "\n";
    ASSERT_TRUE(vqtest::writeManifest(h, manifest));
    for (size_t i = 0; i < std::size(shapes); ++i) {
        PlistValue v;
        EXPECT_FALSE(PropertyList::loadFile("bad" + std::to_string(i) + ".plist", &v)) << shapes[i];
        EXPECT_TRUE(v.isNull());
    }
}

// A list is parsed once per stamp: later loads share the kept tree, and a patched file (of the same
// size too), a file that replaces its placeholder or goes again, and a changed manifest line are
// read again. A broken file is refused and never kept. The sprite-frame cache reads what is kept.
TEST(PropertyList, AKeptTreeIsReadAgainWhenItsFileOrManifestLineChanges) {
    EngineHarness h;
    // Repeated unchanged in both manifests, so the property-list line is the only one that differs
    // between them.
    const std::string listed = "fx/p.png\timage\t128x128\n";
    ASSERT_TRUE(vqtest::writeManifest(h, listed + "fx/p.plist\tframes\tnames=a.png size=64x32\n"));
    // Used with widths 11, 12 and 13, which all have two digits, so the files are equally long and
    // a patch cannot be noticed by size alone.
    auto sheet = [](int width) {
        return plist("<dict><key>frames</key><dict><key>a.png</key><dict><key>frame</key><string>{{0,0},{" +
                     std::to_string(width) + ",10}}</string></dict></dict></dict>");
    };
    // Gives true only if a file was really removed, so the step fails if there was nothing to
    // delete. The error code keeps a failure from throwing.
    auto removeFile = [&h] {
        std::error_code ec;
        return std::filesystem::remove(h.tempDir() + "/assets/fx/p.plist", ec);
    };
    // The steps build on each other: each change starts from the files the one before left behind,
    // so they cannot be reordered or run alone.
    const struct {
        const char* what;
        std::function<bool()> change;
        float width;  // of frame a.png; 0: the list is refused
        // The flag loadShared should report. It is not checked for the broken file, whose step
        // ends early.
        bool placeholder;
    } steps[] = {
        {"the manifest line", [] { return true; }, 64.f, true},
        {"a file replaces the placeholder", [&] { return vqtest::writeAsset(h, "fx/p.plist", sheet(11)); },
         11.f, false},
        {"the file patched, same size", [&] { return vqtest::writeAsset(h, "fx/p.plist", sheet(12)); }, 12.f,
         false},
        {"a broken file", [&] { return vqtest::writeAsset(h, "fx/p.plist", "<plist><dict>"); }, 0.f, false},
        {"the file mended", [&] { return vqtest::writeAsset(h, "fx/p.plist", sheet(13)); }, 13.f, false},
        {"the file gone", removeFile, 64.f, true},
        {"the manifest line changed",
         [&] { return vqtest::writeManifest(h, listed + "fx/p.plist\tframes\tnames=a.png size=48x32\n"); },
         48.f, true},
    };
    SpriteFrameCache* frames = SpriteFrameCache::getInstance();
    // Holds the last good tree alive, so a newly read one cannot land at the same address and the
    // comparison of pointers stays meaningful. The refused step leaves it alone, so the mended
    // file is compared with the tree of width 12.
    std::shared_ptr<const PlistValue> before;
    for (const auto& s : steps) {
        SCOPED_TRACE(s.what);
        ASSERT_TRUE(s.change());
        // Starts as the wrong answer, so a flag left unwritten fails the check.
        bool placeholder = !s.placeholder;
        const std::shared_ptr<const PlistValue> tree = PropertyList::loadShared("fx/p.plist", &placeholder);
        // Empties the frame cache, so a.png found below must come from the list as it stands in
        // this step and not from an earlier one.
        frames->removeSpriteFrames();
        if (s.width == 0.f) {
            EXPECT_EQ(tree, nullptr);
            EXPECT_FALSE(frames->addSpriteFramesWithFile("fx/p.plist"));
            continue;
        }
        ASSERT_NE(tree, nullptr);
        EXPECT_EQ(placeholder, s.placeholder);
        EXPECT_NE(tree, before) << "read again";
        // The same pointer, not just equal content: the second call shares the kept tree.
        EXPECT_EQ(PropertyList::loadShared("fx/p.plist"), tree) << "kept while nothing changed";
        ASSERT_TRUE(frames->addSpriteFramesWithFile("fx/p.plist"));
        ASSERT_NE(frames->spriteFrameByName("a.png"), nullptr);
        EXPECT_EQ(frames->spriteFrameByName("a.png")->getRect().size.width, s.width);
        before = tree;
    }
}

// Inside a stamp scope a path is looked at once: a file changed meanwhile is seen when the outermost
// scope has closed. A path that read nothing is looked for again.
TEST(PropertyList, AStampScopeChecksEachPathOnce) {
    EngineHarness h;
    auto list = [](const char* value) {
        return plist(std::string("<dict><key>v</key><string>") + value + "</string></dict>");
    };
    // Turns a null tree into a text of its own, so a refused load and a loaded value can be
    // compared in the same way.
    auto value = [](const std::shared_ptr<const PlistValue>& tree) {
        return tree ? (*tree)["v"].asString() : std::string("(none)");
    };
    ASSERT_TRUE(vqtest::writeAsset(h, "fx/s.plist", list("one")));
    {
        PropertyList::StampScope outer;
        EXPECT_EQ(value(PropertyList::loadShared("fx/s.plist")), "one");
        // Changes the file while the scope is open. Both loads that follow still give the old
        // value, since the path was already looked at.
        ASSERT_TRUE(vqtest::writeAsset(h, "fx/s.plist", list("two")));
        {
            // Scopes nest, and closing this one must not make paths be checked again while the
            // outer one is open.
            PropertyList::StampScope inner;
            EXPECT_EQ(value(PropertyList::loadShared("fx/s.plist")), "one");
        }
        EXPECT_EQ(value(PropertyList::loadShared("fx/s.plist")), "one")
            << "the inner scope ended, not the outer";
        // Nothing exists here yet. The miss is not remembered, so the file written next is found
        // within the same scope.
        EXPECT_EQ(value(PropertyList::loadShared("fx/late.plist")), "(none)");
        ASSERT_TRUE(vqtest::writeAsset(h, "fx/late.plist", list("late")));
        EXPECT_EQ(value(PropertyList::loadShared("fx/late.plist")), "late");
    }
    // The outer scope closed at the brace above, so the change made inside it shows now.
    EXPECT_EQ(value(PropertyList::loadShared("fx/s.plist")), "two");
    ASSERT_TRUE(vqtest::writeAsset(h, "fx/s.plist", list("three")));
    EXPECT_EQ(value(PropertyList::loadShared("fx/s.plist")), "three") << "no scope: every call checks";
}
