// JsonDocument: what the reader makes of one text before anyone looks at its nodes. Every value is a 12-byte record
// and every key and scalar text sits in one byte buffer (a key after its length, a scalar's length in its record), so a document costs a few allocations however many values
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
#include <cstring>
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
    static constexpr std::uint32_t CountMask = (1u << 28) - 1;
    static constexpr std::uint32_t IndexKeyBit = 1u << 28;
    static constexpr unsigned KindShift = 29;

    // Where the key's length and text are, or the element's index when the key is an array index (written as a
    // number): most members of most documents are array elements, and they keep no key text at all.
    std::uint32_t key = 0;
    // A scalar's text offset, or a node's first member record.
    std::uint32_t value = 0;
    // Kind in the top three bits, the index-key flag, then a scalar's text length or a node's member count.
    std::uint32_t info = 0;

    RecordKind Kind() const { return static_cast<RecordKind>(info >> KindShift); }
    bool IsNode() const { return Kind() == RecordKind::Object || Kind() == RecordKind::Array; }
    bool HasIndexKey() const { return (info & IndexKeyBit) != 0; }
    std::uint32_t Count() const { return info & CountMask; }
    void SetKind(RecordKind kind)
    {
        info = (info & ~(7u << KindShift)) | (static_cast<std::uint32_t>(kind) << KindShift);
    }
    void SetCount(std::uint32_t count) { info = (info & ~CountMask) | count; }
};
static_assert(sizeof(Record) == 12 && std::is_trivially_copyable_v<Record>);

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

// Copies `size` bytes. Most texts of a document are a few bytes long: those are copied by fixed-size moves (the second
// overlapping the first) rather than by a call.
inline void CopyText(char* to, const char* from, std::size_t size)
{
    if (size > 32) {
        std::memcpy(to, from, size);
    } else if (size >= 16) {
        std::memcpy(to, from, 16);
        std::memcpy(to + size - 16, from + size - 16, 16);
    } else if (size >= 8) {
        std::memcpy(to, from, 8);
        std::memcpy(to + size - 8, from + size - 8, 8);
    } else if (size >= 4) {
        std::memcpy(to, from, 4);
        std::memcpy(to + size - 4, from + size - 4, 4);
    } else if (size != 0) {
        to[0] = from[0];
        to[size / 2] = from[size / 2];
        to[size - 1] = from[size - 1];
    }
}

class JsonDocument {
public:
    // Texts longer than this cannot be read: a record holds offsets in 32 bits and lengths in 28.
    static constexpr std::size_t MaxTextSize = Record::CountMask;

    explicit JsonDocument(std::size_t textSize);

    std::uint32_t AppendText(std::string_view text)
    {
        const auto offset = static_cast<std::uint32_t>(texts.Size());
        CopyText(texts.Extend(text.size()), text.data(), text.size());
        return offset;
    }
    // Stores a key after its length (seven bits a byte, low bits first); answers where the length starts.
    std::uint32_t AppendKey(std::string_view key)
    {
        const auto offset = static_cast<std::uint32_t>(texts.Size());
        std::size_t length = key.size();
        do {
            const auto low = static_cast<unsigned char>(length & 0x7F);
            length >>= 7;
            *texts.Extend(1) = static_cast<char>(length != 0 ? (low | 0x80) : low);
        } while (length != 0);
        AppendText(key);
        return offset;
    }
    // The key stored at `offset` by AppendKey.
    std::string_view KeyAt(std::uint32_t offset) const
    {
        const char* at = texts.Data() + offset;
        std::size_t length = 0;
        for (unsigned shift = 0;; shift += 7) {
            const auto byte = static_cast<unsigned char>(*at++);
            length |= static_cast<std::size_t>(byte & 0x7F) << shift;
            if ((byte & 0x80) == 0) break;
        }
        return {at, length};
    }
    std::string_view KeyText(const Record& record) const { return KeyAt(record.key); }
    std::string_view ValueText(const Record& record) const { return {texts.Data() + record.value, record.Count()}; }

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
