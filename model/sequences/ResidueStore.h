#pragma once
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include "model/basics/HugePages.h"

// A block of memory that holds the residues of many records one after another. Bytes once stored
// are never changed, so every sequence that views them (and every copy of such a sequence) can share
// the block; it is freed when the last of them goes.
class ResidueBlock {
public:
    virtual ~ResidueBlock() = default;
};

// Residues stored in a block: the bytes and the block that keeps them alive.
struct SharedResidues {
    std::shared_ptr<const ResidueBlock> block;
    std::string_view bytes;
};

// Fills blocks with the residues of a whole set, as a loader reads them: large blocks instead of one
// heap allocation per record. A block of 4 MB or more is mapped on its own and advised for
// transparent huge pages, so a set of a gigabyte is filled with hundreds of page faults instead of
// hundreds of thousands, and with a size hint its pages are made present on other threads while it is
// filled. A record of its own of that size keeps the buffer it was read into.
class ResidueStore {
public:
    // sizeHint: about how many bytes will be stored (a file's size bounds its residues); the first
    // block takes that much, later ones grow geometrically.
    explicit ResidueStore(std::size_t sizeHint = 0);
    ~ResidueStore();
    ResidueStore(const ResidueStore&) = delete;
    ResidueStore& operator=(const ResidueStore&) = delete;

    // A shared copy of bytes; "" needs no block.
    SharedResidues Store(std::string_view bytes);
    // The same for a record read into a buffer of its own: a large one becomes a block itself (no
    // copy); the buffer is left empty then.
    SharedResidues Store(std::string& buffer);

private:
    class MappedBlock;
    class HeapBlock;
    class StringBlock;

    // Gives the bytes left at the end of the current block back (no more stores come).
    void finishBlock();

    std::shared_ptr<ResidueBlock> block_;
    char* next_ = nullptr;  // where the current block's free space begins
    std::size_t free_ = 0;
    MappedBlock* mapped_ = nullptr;  // the current block, when it is mapped
    std::unique_ptr<PagePrefaulter> prefaulter_;  // makes the current mapped block's pages present
    std::size_t nextSize_;
    std::size_t sizeHint_;
    std::size_t stored_ = 0;  // bytes stored so far
};
