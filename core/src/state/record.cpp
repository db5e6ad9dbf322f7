/*
 * Holds the parts of the record encoding that need no template. Byte strings, texts and sets are
 * written as a 64-bit count and then their contents. Reading draws its bytes through `take`, and a
 * fault empties the input, so later fields find nothing and callers need not test after each one.
 */
#include "state/record.hpp"

#include "text.hpp"

namespace trevane::state {

void Writer::append(const void* data, std::size_t size) {
    const auto* bytes = static_cast<const u8*>(data);
    out.insert(out.end(), bytes, bytes + size);
}

void Writer::field(ByteSpan bytes) {
    field(u64{bytes.size()});
    append(bytes.data(), bytes.size());
}

void Writer::field(const std::string& text) { field(as_bytes(text)); }

void Writer::field(const std::set<std::string>& texts) {
    field(u64{texts.size()});
    for (const std::string& text : texts) field(text);
}

Result<> Reader::result() const {
    if (fault) return fail(fault);
    return {};
}

void Reader::refuse(const char* reason) {
    if (!fault) fault = reason;
    in = {};
}

ByteSpan Reader::take(u64 size) {
    if (size > in.size()) {
        refuse("a record ends early");
        return {};
    }
    const ByteSpan bytes = in.first(size);
    in = in.subspan(size);
    return bytes;
}

void Reader::copy_to(void* data, std::size_t size) {
    const ByteSpan bytes = take(size);
    // After a fault `data` keeps its old contents. The test also keeps an empty view's null
    // pointer away from `memcpy`.
    if (!bytes.empty()) std::memcpy(data, bytes.data(), size);
}

u64 Reader::count() {
    u64 length = 0;
    field(length);
    // Each counted item is taken to need at least one byte, so with 10 bytes left a count of 11 is
    // refused before anything is built from it.
    if (length <= in.size()) return length;
    refuse("a record ends early");
    return 0;
}

void Reader::field(bool& flag) {
    u8 byte = 0;
    field(byte);
    if (byte > 1) refuse("a flag that is neither 0 nor 1");
    flag = byte == 1;
}

void Reader::field(double& number) {
    copy_to(&number, sizeof number);
    if (!std::isfinite(number)) refuse("a number that is not finite");
}

void Reader::field(ByteSpan& bytes) { bytes = take(count()); }

void Reader::field(std::string& text) {
    text = as_text(take(count()));
    if (!valid_utf8(text)) refuse("a text that is not UTF-8");
}

void Reader::field(std::set<std::string>& texts) {
    texts.clear();
    // Without the `loaded` test, a fault would still let the loop run through the rest of the
    // count. Duplicate texts merge in the set.
    for (u64 left = count(); left > 0 && loaded(); --left) {
        std::string text;
        field(text);
        texts.insert(std::move(text));
    }
}

} // namespace trevane::state
