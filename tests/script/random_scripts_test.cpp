// Scripts pieced together at random from the markers every scan looks for:
// whatever they say, a run ends, reports at most one failure, and leaves
// every record it touched consistent (its packed bytes decode to its bytes).

#include <gtest/gtest.h>

#include <random>

#include "codec/dictionaries.h"
#include "codec/flag_group.h"
#include "codec/run_ref.h"
#include "script_fixture.h"
#include "base/cp932.h"

namespace zelm {
namespace {

using test::bytesOf;
using test::sjis;

// Puts every file the commands name in place, so that a command left whole has something to read
// and mutated ones can fail for other reasons.
class RandomScripts : public test::ScriptTest {
protected:
    RandomScripts() {
        putFile("s.bin", std::vector<std::uint8_t>(16384, 0x21));
        putFile("c.pal", std::vector<std::uint8_t>(768, 0x80));
        putFile("g.bin", std::vector<std::uint8_t>(8192, 0x42));
        putFile("l.txt", bytesOf(sjis("亀鶴")));
        putFile("p.ips", test::ipsPatch({{0x3F0000, {1, 2, 3}}}));
        // Only the unpacked side is filled here, with nothing packed to match it. The test
        // therefore checks just the records that a run changed.
        for (auto& face : state.catalogue.faceBlocks()) face.unpacked.assign(768, 0);
        for (auto& p : state.catalogue.paletteBlocks) p.unpacked.assign(30, 0);
        for (auto& unit : state.catalogue.unitBlocks()) unit.unpacked.assign(128, 0);
    }

    // The decoders read from an image, not from a byte vector, so the packed bytes go into a copy
    // of the ROM at 0x380000. Copying state.rom keeps the dictionary at `base` available and
    // leaves the real state alone. Zero flagGroupBits selects the run-reference codec. With
    // `header` set, size 0 is passed, because the packed bytes carry their own length.
    bool decodesBack(const RomBlock& record, std::int32_t base, int flagGroupBits, bool header) {
        RomImage scratch = state.rom;
        std::copy(record.packed.begin(), record.packed.end(), scratch.data() + 0x380000);
        RomBlock decoded;
        decoded.romOffset = 0x380000;
        const int size = header ? 0 : record.unpackedSize();
        const CodecError error = flagGroupBits ? unpackFlagGroup(scratch, decoded, base, size, flagGroupBits)
                                               : unpackRunRef(scratch, decoded, base, size);
        return error == CodecError::None && decoded.unpacked == record.unpacked;
    }
};

TEST_F(RandomScripts, RunsEndAndLeaveTouchedRecordsConsistent) {
    // Whole commands, cut and patched at random with the markers the scans look for.
    const std::vector<std::string> commands = {
        ";;文字追加 @@g.bin @@l.txt\r\n",
        ";;単語リスト\r\n[F0 05] か亀\r\n[F1 0A] (主人公)!11!\r\n",
        ";;テキスト\r\n##No.00 07\r\nか?14 05?\r\nき//\r\n##No.01 2A\r\n[F0 05:(か)]//\r\n",
        ";;Sクラスキャラグラ\r\n@@s.bin @@c.pal #.1.2.3.4.5\r\n",
        ";;アイテムグラ\r\n@@s.bin #.3.1.50\r\n@@s.bin #.FF.FF.FF\r\n",
        ";;IPSパッチ @@p.ips\r\n",
        "説明 ",
    };
    const std::vector<std::string> pieces = {";;", ";",  "@@", "@",  "#",   ".",  "[F", "##",   "//",   " ", "\r\n",
                                             "　", "ー", "0",  "FF", "14A", "9D", "x",  "none", "終了", "亀"};
    // The fixed seed and plain remainders, rather than library distributions, give the same
    // scripts on every run and platform, so a failure can be repeated.
    std::mt19937 random(20240601u);
    int failures = 0;
    int changedRecords = 0;
    for (int round = 0; round < 300; ++round) {
        std::string script;
        const int count = 1 + static_cast<int>(random() % 6);
        for (int k = 0; k < count; ++k) script += sjis(commands[random() % commands.size()]);
        const int mutations = static_cast<int>(random() % 4);
        // An earlier erase can leave the script empty, and the remainder by its size below would
        // then divide by zero.
        for (int m = 0; m < mutations && !script.empty(); ++m) {
            // This is a byte position, not a character position, so an edit can split a two-byte
            // CP932 character.
            const std::size_t at = random() % script.size();
            if (random() % 2) {
                script.erase(at, 1 + random() % 8);
            } else {
                script.insert(at, sjis(pieces[random() % pieces.size()]));
            }
        }
        // Adding one allows both an empty script and the full length, and keeps the divisor above
        // zero.
        if (random() % 3 == 0) script.resize(random() % (script.size() + 1));  // cut short anywhere
        // The state is not reset between rounds, so the comparison needs a snapshot from just
        // before each run. Failed runs are checked too, since they may have changed records before
        // stopping.
        const BlockCatalogue before = state.catalogue;
        const Status status = runBytes(bytesOf(script));
        if (!status.ok()) {
            ++failures;
            EXPECT_FALSE(status.message().empty()) << script;
        }
        for (std::size_t i = 0; i < before.catalogueRun2.size(); ++i) {
            const RomBlock& now = state.catalogue.catalogueRun2[i];
            if (now == before.catalogueRun2[i]) continue;
            ++changedRecords;
            // One list holds several kinds of record, told apart by index: faces come before
            // kFirstUnitSerial, units before kFirstTextSerial, and the rest are treated as texts.
            // Each kind needs its own dictionary and codec, because decoding with the wrong ones
            // would not give the bytes back.
            const bool face = i < static_cast<std::size_t>(kFirstUnitSerial);
            const bool unit = !face && i < static_cast<std::size_t>(kFirstTextSerial);
            const bool consistent = face   ? decodesBack(now, kFaceDictionaryBase, 0, false)
                                    : unit ? decodesBack(now, kUnitDictionaryBase, 4, false)
                                           : decodesBack(now, kTextDictionaryBase, 3, true);
            ASSERT_TRUE(consistent) << "record " << i << " after " << utf8FromCp932(script);
        }
        for (std::size_t i = 0; i < before.paletteBlocks.size(); ++i) {
            const RomBlock& now = state.catalogue.paletteBlocks[i];
            if (now != before.paletteBlocks[i]) {
                ++changedRecords;
                ASSERT_TRUE(decodesBack(now, kPaletteDictionaryBase, 0, false)) << utf8FromCp932(script);
            }
        }
    }
    // These bounds guard the test itself: if every script failed, or none changed a record, the
    // checks above would pass without having proved much.
    EXPECT_GT(failures, 0) << "the pieces should make some scripts fail";
    EXPECT_LT(failures, 300) << "and some succeed";
    EXPECT_GT(changedRecords, 0) << "and some change records";
}

}  // namespace
}  // namespace zelm
