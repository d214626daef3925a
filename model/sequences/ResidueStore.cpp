#include "model/sequences/ResidueStore.h"

#include <sys/mman.h>

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "model/basics/HugePages.h"

namespace {
constexpr std::size_t kHugePage = 2 << 20;
// Blocks (and records) from this size on are mapped on their own and advised for huge pages.
constexpr std::size_t kMappedBlock = 4 << 20;
constexpr std::size_t kSmallestBlock = 64 << 10;
constexpr std::size_t kLargestBlock = 256 << 20;

std::size_t RoundUp(std::size_t size, std::size_t unit) { return (size + unit - 1) / unit * unit; }
}  // namespace

// Memory mapped for one block, aligned to huge pages so that all of it can be backed by them.
class ResidueStore::MappedBlock : public ResidueBlock {
public:
    explicit MappedBlock(std::size_t size) {
        const std::size_t reserved = RoundUp(size, kHugePage) + kHugePage;
        void* mapping = ::mmap(nullptr, reserved, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (mapping == MAP_FAILED) return;
        mapping_ = static_cast<char*>(mapping);
        mapped_ = reserved;
        const auto start = reinterpret_cast<std::uintptr_t>(mapping_);
        data_ = reinterpret_cast<char*>(RoundUp(start, kHugePage));
        size_ = reserved - static_cast<std::size_t>(data_ - mapping_);
        AdviseHugePages(data_, size_);
    }
    ~MappedBlock() override {
        if (mapping_) ::munmap(mapping_, mapped_);
    }
    char* data() const { return data_; }
    std::size_t size() const { return size_; }

    // Unmaps what lies past the first used bytes (kept whole to the next huge page): pages never
    // touched hold no memory, but a set that lives long should not hold their addresses either.
    void trim(std::size_t used) {
        const std::size_t keep = RoundUp(used, kHugePage);
        const std::size_t end = static_cast<std::size_t>(data_ - mapping_) + keep;
        if (end >= mapped_) return;
        ::munmap(mapping_ + end, mapped_ - end);
        mapped_ = end;
        size_ = keep;
    }

private:
    char* mapping_ = nullptr;
    std::size_t mapped_ = 0;
    char* data_ = nullptr;
    std::size_t size_ = 0;
};

class ResidueStore::HeapBlock : public ResidueBlock {
public:
    explicit HeapBlock(std::size_t size) : data_(std::make_unique_for_overwrite<char[]>(size)) {}
    char* data() const { return data_.get(); }

private:
    std::unique_ptr<char[]> data_;
};

// A large record's own buffer, taken over as it is.
class ResidueStore::StringBlock : public ResidueBlock {
public:
    explicit StringBlock(std::string&& text) : text_(std::move(text)) {}
    std::string_view bytes() const { return text_; }

private:
    std::string text_;
};

ResidueStore::ResidueStore(std::size_t sizeHint)
    : nextSize_(std::clamp(sizeHint, kSmallestBlock, kLargestBlock)), sizeHint_(sizeHint) {}

ResidueStore::~ResidueStore() { finishBlock(); }

void ResidueStore::finishBlock() {
    prefaulter_.reset();  // its threads stop before any page is given back
    if (mapped_) mapped_->trim(static_cast<std::size_t>(next_ - mapped_->data()));
    mapped_ = nullptr;
}

SharedResidues ResidueStore::Store(std::string_view bytes) {
    if (bytes.empty()) return {};
    if (bytes.size() > free_) {
        finishBlock();
        const std::size_t size = std::max(nextSize_, bytes.size());
        nextSize_ = std::min(kLargestBlock, 2 * size);
        std::shared_ptr<MappedBlock> mapped;
        if (size >= kMappedBlock) mapped = std::make_shared<MappedBlock>(size);
        if (mapped && mapped->data()) {
            mapped_ = mapped.get();
            next_ = mapped->data();
            free_ = mapped->size();
            // The hint bounds what is still to come: pages past it would be zeroed for nothing.
            const std::size_t toCome = sizeHint_ > stored_ ? sizeHint_ - stored_ : 0;
            prefaulter_ = std::make_unique<PagePrefaulter>(next_, std::min(free_, std::max(toCome, bytes.size())));
            block_ = std::move(mapped);
        } else {
            auto heap = std::make_shared<HeapBlock>(size);
            next_ = heap->data();
            free_ = size;
            block_ = std::move(heap);
        }
    }
    std::memcpy(next_, bytes.data(), bytes.size());
    const std::string_view stored(next_, bytes.size());
    next_ += bytes.size();
    free_ -= bytes.size();
    stored_ += bytes.size();
    return {block_, stored};
}

SharedResidues ResidueStore::Store(std::string& buffer) {
    if (buffer.size() < kMappedBlock) return Store(std::string_view(buffer));
    stored_ += buffer.size();
    auto own = std::make_shared<StringBlock>(std::move(buffer));
    buffer = std::string();
    const std::string_view bytes = own->bytes();
    return {std::move(own), bytes};
}
