// JsonDocument: what the reader makes of one text before anyone looks at its nodes. Every value is a 16-byte record
// and every key and scalar text sits in one byte buffer, so a document costs a few allocations however many values
// it holds, and freeing it is releasing them. A node's members are consecutive records (in document order); a
// PropertyTree made from a node keeps the document and its members' range, and makes its observable leaves and
// subtrees from them on the first use of its maps (see PendingTree). The writer writes such a node straight from the
// records.
//
// A document is written only by the reader that makes it; afterwards it is read-only and may be read from several
// threads at once.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <new>
#include <string>
#include <string_view>
#include <type_traits>

#include "core/json/property_tree.h"

namespace Mirvalen::Serialization::Json::Internal {

// What a record stands for. The scalar kinds keep their text; Object and Array name their members' range.
enum class RecordKind : std::uint8_t { String, Number, Boolean, Null, Object, Array };

struct Record {
    static constexpr std::uint32_t LengthMask = (1u << 28) - 1;
    static constexpr std::uint32_t IndexKeyBit = 1u << 28;
    static constexpr unsigned KindShift = 29;

    // The key's text offset, or the element's index when the key is an array index (written as a number).
    std::uint32_t key = 0;
    // Kind in the top three bits, the index-key flag, then the key's length.
    std::uint32_t keyInfo = 0;
    // A scalar's text offset, or a node's first member record.
    std::uint32_t value = 0;
    // A scalar's text length, or a node's member count.
    std::uint32_t count = 0;

    RecordKind Kind() const { return static_cast<RecordKind>(keyInfo >> KindShift); }
    bool IsNode() const { return Kind() == RecordKind::Object || Kind() == RecordKind::Array; }
    bool HasIndexKey() const { return (keyInfo & IndexKeyBit) != 0; }
    std::uint32_t KeyLength() const { return keyInfo & LengthMask; }
    void SetKind(RecordKind kind)
    {
        keyInfo = (keyInfo & ~(7u << KindShift)) | (static_cast<std::uint32_t>(kind) << KindShift);
    }
};
static_assert(sizeof(Record) == 16 && std::is_trivially_copyable_v<Record>);

// A buffer of trivially copyable items that grows in place where it can: large blocks are remapped rather than
// copied, so a growing document never holds two copies of its records at once.
template <typename T>
class GrowingBuffer {
public:
    GrowingBuffer() = default;
    GrowingBuffer(const GrowingBuffer&) = delete;
    GrowingBuffer& operator=(const GrowingBuffer&) = delete;
    ~GrowingBuffer() { std::free(items); }

    std::size_t Size() const { return size; }
    T* Data() { return items; }
    const T* Data() const { return items; }

    void Reserve(std::size_t wanted)
    {
        if (wanted <= capacity) return;
        void* grown = std::realloc(items, wanted * sizeof(T));
        if (!grown) throw std::bad_alloc();
        items = static_cast<T*>(grown);
        capacity = wanted;
    }
    // Room for `more` items at the end; answers where they go.
    T* Extend(std::size_t more)
    {
        if (size + more > capacity) Reserve(std::max(size + more, capacity * 2 + 64));
        T* at = items + size;
        size += more;
        return at;
    }
    // Gives back the room reserved beyond the items.
    void Fit()
    {
        if (size == capacity || size == 0) return;
        if (void* fitted = std::realloc(items, size * sizeof(T))) {
            items = static_cast<T*>(fitted);
            capacity = size;
        }
    }

private:
    T* items = nullptr;
    std::size_t size = 0;
    std::size_t capacity = 0;
};

class JsonDocument {
public:
    // Texts longer than this cannot be read: a record holds offsets and lengths in 32 bits.
    static constexpr std::size_t MaxTextSize = Record::LengthMask;

    explicit JsonDocument(std::size_t textSize);

    std::uint32_t AppendText(std::string_view text)
    {
        const auto offset = static_cast<std::uint32_t>(texts.Size());
        if (!text.empty()) text.copy(texts.Extend(text.size()), text.size());
        return offset;
    }
    std::string_view Text(std::uint32_t offset, std::uint32_t length) const
    {
        return {texts.Data() + offset, length};
    }
    std::string_view KeyText(const Record& record) const { return Text(record.key, record.KeyLength()); }
    std::string_view ValueText(const Record& record) const { return Text(record.value, record.count); }

    // Stores a node's members; answers the first one's index.
    std::uint32_t AppendRecords(const Record* first, std::size_t count);
    const Record* Records(std::uint32_t first) const { return records.Data() + first; }

    // Called once the reader is done: the buffers give back what they reserved beyond their content.
    void Fit();

private:
    GrowingBuffer<char> texts;
    GrowingBuffer<Record> records;
};

// The one door to a tree whose maps are still its document's records.
struct PendingTree {
    // A tree for the node `record` of `document`, whose maps are made on their first use.
    static std::shared_ptr<PropertyTree> Make(std::shared_ptr<const JsonDocument> document, const Record& record);
    // Makes the observable objects of `count` member records, in order, into `tree`'s (empty) maps.
    static void Fill(const std::shared_ptr<const JsonDocument>& document, const Record* members, std::size_t count,
                     PropertyTree& tree);
    // The document of a tree whose maps are not made yet, or null.
    static const JsonDocument* Document(const PropertyTree& tree) { return tree.pending.document.get(); }
    static const Record* Members(const PropertyTree& tree)
    {
        return tree.pending.document->Records(tree.pending.first);
    }
    static std::uint32_t MemberCount(const PropertyTree& tree) { return tree.pending.count; }
    // The key of a member record as the tree's maps hold it.
    static std::string KeyString(const JsonDocument& document, const Record& record);
};

} // namespace Mirvalen::Serialization::Json::Internal
