#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/sequences/ResidueStore.h"

// Records stored one after another keep their bytes whatever blocks they end up in: small first
// blocks that fill up, a record larger than any block, records of a block size of their own (taken
// over without a copy), and empty ones.
TEST(ResidueStore, StoredBytesStayWholeAcrossBlocks) {
    struct Case {
        const char* name;
        std::size_t sizeHint;
        std::vector<std::size_t> sizes;
    };
    const Case cases[] = {
        {"many small records fill several blocks", 0, std::vector<std::size_t>(3000, 977)},
        {"a record larger than the block in hand", 1 << 16, {1000, 300000, 17, 0, 65536}},
        {"records of a mapped block's size and more", 64 << 20, {5 << 20, 12, 9 << 20, 4 << 20}},
        // Other threads make the pages of a large block present while the records are stored in it.
        {"a large block filled while its pages are made present", 160 << 20, std::vector<std::size_t>(150, 1 << 20)},
    };
    for (const Case& c : cases) {
        ResidueStore store(c.sizeHint);
        std::vector<std::string> originals;
        std::vector<SharedResidues> stored;
        for (std::size_t i = 0; i < c.sizes.size(); ++i) {
            std::string record(c.sizes[i], 'A');
            for (std::size_t j = 0; j < record.size(); j += 97) record[j] = "CGTN"[(i + j) % 4];
            originals.push_back(record);
            stored.push_back(i % 2 ? store.Store(record) : store.Store(std::string_view(record)));
            if (i % 2 && c.sizes[i] >= (4u << 20)) {
                EXPECT_TRUE(record.empty()) << c.name;  // taken over
            }
        }
        for (std::size_t i = 0; i < originals.size(); ++i) {
            ASSERT_EQ(stored[i].bytes, originals[i]) << c.name << ", record " << i;
            EXPECT_EQ(stored[i].block == nullptr, originals[i].empty()) << c.name << ", record " << i;
        }
    }
}
