#include "KsCHostJsonDocument.h"

#include <nlohmann/json.hpp>
#include <simdjson.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <limits>

namespace {

// The first eight bytes at `text` as one word, those from `length` on cleared.
std::uint64_t head(const char* text, std::size_t length) {
    std::uint64_t word = 0;
    std::memcpy(&word, text, 8);
    if (length >= 8)
        return word;
    if (length == 0)
        return 0;
    if constexpr (std::endian::native == std::endian::little)
        return word & ((std::uint64_t{1} << (8 * length)) - 1);
    else
        return word & ~((std::uint64_t{1} << (8 * (8 - length))) - 1);
}

// A key as head() reads it, from a text without spare bytes behind it.
std::uint64_t headOf(std::string_view key) {
    char bytes[8] = {};
    std::memcpy(bytes, key.data(), std::min<std::size_t>(key.size(), 8));
    return head(bytes, key.size());
}

} // namespace

bool KsCHostJsonDocument::textIs(std::uint32_t offset, std::uint32_t length,
                                 std::string_view key) const {
    if (length != key.size())
        return false;
    if (length <= 8)
        return head(strings_.data() + offset, length) == headOf(key);
    return std::memcmp(strings_.data() + offset, key.data(), length) == 0;
}

// Builds the document from the events of either reader, in document order, and notes the first
// key that an object holds twice, with the keys that lead to the object.
class KsCHostJsonBuilder {
public:
    explicit KsCHostJsonBuilder(KsCHostJsonDocument& document) : document_(document) {
        document_.nodes_.clear();
        document_.strings_.clear();
        document_.duplicate_.clear();
        document_.readFast_ = false;
    }

    // Strings never grow when read, so the text's size holds all of them; eight spare bytes
    // behind them let keys be read a word at a time.
    void reserve(std::size_t textSize) {
        document_.strings_.resize(textSize + 8);
        document_.nodes_.reserve(textSize / 16);
    }

    void null() { add(Type::Null); }
    void boolean(bool value) { add(Type::Boolean).boolean = value; }
    void integer(std::int64_t value) {
        if (value >= 0)
            unsignedInteger(static_cast<std::uint64_t>(value));
        else
            add(Type::Integer).integer = value;
    }
    void unsignedInteger(std::uint64_t value) { add(Type::Unsigned).unsignedInteger = value; }
    void number(double value) { add(Type::Float).number = value; }
    void string(std::string_view text) {
        std::uint32_t offset = store(text);
        Node& node = add(Type::String);
        node.textOffset = offset;
        node.count = static_cast<std::uint32_t>(text.size());
    }
    void key(std::string_view text) {
        Level& level = levels_.back();
        level.keyOffset = store(text);
        level.keyLength = static_cast<std::uint32_t>(text.size());
        keys_.push_back({level.keyOffset, level.keyLength, keysSeen_++,
                         head(document_.strings_.data() + level.keyOffset, level.keyLength)});
    }
    void startObject() { open(Type::Object); }
    void startArray() { open(Type::Array); }
    void end() {
        Level& level = levels_.back();
        document_.nodes_[level.node].end = static_cast<std::uint32_t>(document_.nodes_.size());
        if (document_.nodes_[level.node].type == Type::Object) {
            noteDuplicate(level.keys);
            keys_.resize(level.keys);
        }
        levels_.pop_back();
    }

private:
    using Type = KsCHostJsonDocument::Type;
    using Node = KsCHostJsonDocument::Node;

    // An open object or array; for an object its latest key, under which the next value goes.
    struct Level {
        std::uint32_t node;
        std::uint32_t keys; // where the object's keys begin in keys_
        std::uint32_t keyOffset = 0;
        std::uint32_t keyLength = 0;
    };
    struct Key {
        std::uint32_t offset;
        std::uint32_t length;
        std::uint64_t seen; // the keys before it in the document
        std::uint64_t head; // its first eight bytes, see head()
    };

    std::uint32_t store(std::string_view text) {
        std::string& strings = document_.strings_;
        if (used_ + text.size() + 8 > strings.size())
            strings.resize(used_ + text.size() + 8);
        std::memcpy(strings.data() + used_, text.data(), text.size());
        auto offset = static_cast<std::uint32_t>(used_);
        used_ += text.size();
        return offset;
    }
    Node& add(Type type) {
        Node& node = document_.nodes_.emplace_back();
        node.type = type;
        if (!levels_.empty()) {
            Level& level = levels_.back();
            Node& parent = document_.nodes_[level.node];
            ++parent.count;
            if (parent.type == Type::Object) {
                node.keyOffset = level.keyOffset;
                node.keyLength = level.keyLength;
            }
        }
        return node;
    }
    void open(Type type) {
        add(type);
        levels_.push_back({static_cast<std::uint32_t>(document_.nodes_.size() - 1),
                           static_cast<std::uint32_t>(keys_.size())});
    }
    std::string_view text(const Key& key) const { return document_.text(key.offset, key.length); }
    bool same(const Key& a, const Key& b) const {
        return a.length == b.length && a.head == b.head &&
               (a.length <= 8 || std::memcmp(document_.strings_.data() + a.offset,
                                             document_.strings_.data() + b.offset, a.length) == 0);
    }

    // The object whose keys begin at `first` closes: a key it holds twice is noted when its
    // second appearance comes before that of the one noted so far. Objects hold a few keys;
    // a large one is sorted instead of compared pair by pair.
    void noteDuplicate(std::size_t first) {
        std::size_t count = keys_.size() - first;
        const Key* second = nullptr;
        std::vector<Key> sorted;
        if (count <= 16) {
            for (std::size_t j = first + 1; j < keys_.size() && !second; ++j)
                for (std::size_t i = first; i < j && !second; ++i)
                    if (same(keys_[i], keys_[j]))
                        second = &keys_[j];
        } else {
            sorted.assign(keys_.begin() + static_cast<std::ptrdiff_t>(first), keys_.end());
            std::sort(sorted.begin(), sorted.end(), [this](const Key& a, const Key& b) {
                int order = text(a).compare(text(b));
                return order < 0 || (order == 0 && a.seen < b.seen);
            });
            // The second of each run of equal keys.
            for (std::size_t i = 1; i < sorted.size(); ++i)
                if (text(sorted[i]) == text(sorted[i - 1]) &&
                    (i < 2 || text(sorted[i]) != text(sorted[i - 2])) &&
                    (!second || sorted[i].seen < second->seen))
                    second = &sorted[i];
        }
        if (!second || second->seen >= duplicateSeen_)
            return;
        duplicateSeen_ = second->seen;
        std::string path;
        for (std::size_t i = 0; i + 1 < levels_.size(); ++i)
            if (document_.nodes_[levels_[i].node].type == Type::Object) {
                if (!path.empty())
                    path += '.';
                path += document_.text(levels_[i].keyOffset, levels_[i].keyLength);
            }
        document_.duplicate_ = (path.empty() ? "" : path + ": ") + "the key \"";
        document_.duplicate_ += text(*second);
        document_.duplicate_ += "\" appears twice";
    }

    KsCHostJsonDocument& document_;
    std::vector<Level> levels_;
    std::vector<Key> keys_;
    std::size_t used_ = 0; // bytes of strings_ taken
    std::uint64_t keysSeen_ = 0;
    std::uint64_t duplicateSeen_ = std::numeric_limits<std::uint64_t>::max();
};

namespace {

// The reference reader's events, and where and why it stopped when the text is no JSON.
class ReferenceEvents : public nlohmann::json_sax<nlohmann::json> {
public:
    explicit ReferenceEvents(KsCHostJsonBuilder& builder) : builder_(builder) {}

    bool null() override { return builder_.null(), true; }
    bool boolean(bool value) override { return builder_.boolean(value), true; }
    bool number_integer(number_integer_t value) override { return builder_.integer(value), true; }
    bool number_unsigned(number_unsigned_t value) override {
        return builder_.unsignedInteger(value), true;
    }
    bool number_float(number_float_t value, const string_t&) override {
        return builder_.number(value), true;
    }
    bool string(string_t& value) override { return builder_.string(value), true; }
    // JSON text holds no binary values.
    bool binary(binary_t&) override { return builder_.null(), true; }
    bool start_object(std::size_t) override { return builder_.startObject(), true; }
    bool key(string_t& key) override { return builder_.key(key), true; }
    bool end_object() override { return builder_.end(), true; }
    bool start_array(std::size_t) override { return builder_.startArray(), true; }
    bool end_array() override { return builder_.end(), true; }
    bool parse_error(std::size_t position, const std::string&,
                     const nlohmann::detail::exception& error) override {
        errorPosition_ = position;
        errorText_ = error.what();
        return false;
    }

    // Where the text stopped being JSON ("line 2, column 7") and why, without the library's
    // prefixes; the library's own text carries no line for every error (a number overflow).
    // The position counts the characters read, the end of the text as one: the last of them is
    // the one that did not fit, and its line and column are shown.
    std::string syntaxError(std::string_view text) const {
        std::size_t last = std::min(errorPosition_, text.size() + 1);
        last = last > 0 ? last - 1 : 0;
        std::size_t line = 1, lineStart = 0;
        for (std::size_t i = 0; i < last; ++i)
            if (text[i] == '\n') {
                ++line;
                lineStart = i + 1;
            }
        std::string why = errorText_;
        if (std::size_t tag = why.find("] "); tag != std::string::npos)
            why.erase(0, tag + 2);
        if (why.rfind("parse error", 0) == 0)
            if (std::size_t colon = why.find(": "); colon != std::string::npos)
                why.erase(0, colon + 2);
        return "line " + std::to_string(line) + ", column " + std::to_string(last - lineStart + 1) +
               ": not a valid JSON document: " + why;
    }

private:
    KsCHostJsonBuilder& builder_;
    std::size_t errorPosition_ = 0;
    std::string errorText_;
};

// Deeper texts go to the reference reader, which holds its levels on the heap; the walk below
// recurses once per level.
constexpr std::size_t kFastDepth = 256;

// Texts on which the readers could differ go to the reference reader whole: a leading byte
// order mark, which the reference reader passes over, and any \u escape of a UTF-16 surrogate,
// whose pairing rules the reference reader states in its own words. A backslash that is itself
// escaped may send a text there needlessly, never wrongly.
bool mayDiffer(std::string_view text) {
    if (text.starts_with("\xEF\xBB\xBF"))
        return true;
    for (std::size_t at = text.find('\\'); at != std::string_view::npos;
         at = text.find('\\', at + 1))
        if (at + 3 < text.size() && text[at + 1] == 'u' && (text[at + 2] | 0x20) == 'd') {
            char digit = static_cast<char>(text[at + 3] | 0x20);
            if ((digit >= '8' && digit <= '9') || (digit >= 'a' && digit <= 'f'))
                return true;
        }
    return false;
}

// The bytes below 0x20 of a text. The reference reader refuses all of them but tab, line feed
// and carriage return, which it takes between tokens only: a text with others goes to it, and
// where those three appear, the strings are checked.
enum class Controls { None, Whitespace, Other };

Controls controlsIn(std::string_view text) {
    constexpr std::uint64_t kOnes = 0x0101010101010101, kHighs = 0x8080808080808080;
    Controls found = Controls::None;
    auto check = [&found](unsigned char c) {
        if (c >= 0x20)
            return true;
        if (c != '\t' && c != '\n' && c != '\r')
            return false;
        found = Controls::Whitespace;
        return true;
    };
    std::size_t i = 0;
    for (; i + 8 <= text.size(); i += 8) {
        std::uint64_t word;
        std::memcpy(&word, text.data() + i, 8);
        // Nonzero when a byte of the word is below 0x20.
        if ((word - kOnes * 0x20) & ~word & kHighs)
            for (std::size_t j = i; j < i + 8; ++j)
                if (!check(static_cast<unsigned char>(text[j])))
                    return Controls::Other;
    }
    for (; i < text.size(); ++i)
        if (!check(static_cast<unsigned char>(text[i])))
            return Controls::Other;
    return found;
}

// Whether a string holds a byte below 0x20: the fast reader refuses such a byte unescaped as
// the reference reader does, but a string that holds one, escaped or not, is left to the
// reference reader rather than taken on that word.
bool hasControl(std::string_view text) {
    for (char c : text)
        if (static_cast<unsigned char>(c) < 0x20)
            return true;
    return false;
}

// Feeds the builder from the SIMD parser's document; false for anything left to the reference
// reader. A negative zero is one: the reference reader reads "-0" as the integer 0 and "-0.0"
// as the double, and the fast one need not tell them apart the same way.
bool walk(simdjson::dom::element element, KsCHostJsonBuilder& builder, bool checkStrings) {
    using Kind = simdjson::dom::element_type;
    switch (element.type()) {
    case Kind::ARRAY: {
        simdjson::dom::array array = element.get_array().value_unsafe();
        builder.startArray();
        for (simdjson::dom::element item : array)
            if (!walk(item, builder, checkStrings))
                return false;
        builder.end();
        return true;
    }
    case Kind::OBJECT: {
        simdjson::dom::object object = element.get_object().value_unsafe();
        builder.startObject();
        for (simdjson::dom::key_value_pair member : object) {
            if (checkStrings && hasControl(member.key))
                return false;
            builder.key(member.key);
            if (!walk(member.value, builder, checkStrings))
                return false;
        }
        builder.end();
        return true;
    }
    case Kind::INT64:
        builder.integer(element.get_int64().value_unsafe());
        return true;
    case Kind::UINT64:
        builder.unsignedInteger(element.get_uint64().value_unsafe());
        return true;
    case Kind::DOUBLE: {
        double value = element.get_double().value_unsafe();
        if (value == 0 && std::signbit(value))
            return false;
        builder.number(value);
        return true;
    }
    case Kind::STRING: {
        std::string_view text = element.get_string().value_unsafe();
        if (checkStrings && hasControl(text))
            return false;
        builder.string(text);
        return true;
    }
    case Kind::BOOL:
        builder.boolean(element.get_bool().value_unsafe());
        return true;
    case Kind::NULL_VALUE:
        builder.null();
        return true;
    }
    return false;
}

bool readSimd(std::string_view text, KsCHostJsonBuilder& builder) {
    Controls controls = controlsIn(text);
    if (controls == Controls::Other || mayDiffer(text))
        return false;
    simdjson::dom::parser parser;
    if (parser.allocate(text.size(), kFastDepth) != simdjson::SUCCESS)
        return false;
    simdjson::dom::element root;
    if (parser.parse(text.data(), text.size()).get(root) != simdjson::SUCCESS)
        return false;
    return walk(root, builder, controls == Controls::Whitespace);
}

} // namespace

bool KsCHostJsonDocument::read(std::string_view text, KsCHostJsonDocument& document,
                               std::string& error, Reader reader) {
    // Offsets of the document are 32 bits wide.
    if (text.size() >= std::numeric_limits<std::uint32_t>::max())
        return error = "the document is larger than 4 GiB", false;
    if (reader == Reader::Fast) {
        KsCHostJsonBuilder builder(document);
        builder.reserve(text.size());
        if (readSimd(text, builder))
            return document.readFast_ = true;
    }
    KsCHostJsonBuilder builder(document);
    builder.reserve(text.size());
    ReferenceEvents events(builder);
    if (!nlohmann::json::sax_parse(text, &events))
        return error = events.syntaxError(text), false;
    return true;
}

double KsCHostJsonDocument::Value::number() const {
    switch (type()) {
    case Type::Integer:
        return static_cast<double>(node().integer);
    case Type::Unsigned:
        return static_cast<double>(node().unsignedInteger);
    default:
        return node().number;
    }
}

KsCHostJsonDocument::Value KsCHostJsonDocument::Value::find(std::string_view key) const {
    for (Value member : *this)
        if (document_->textIs(member.node().keyOffset, member.node().keyLength, key))
            return member;
    return Value();
}

std::size_t KsCHostJsonDocument::Value::objectsWithin() const {
    std::size_t objects = 0;
    const Node& container = node();
    if (container.type != Type::Array && container.type != Type::Object)
        return 0;
    for (std::uint32_t i = index_ + 1; i < container.end; ++i)
        objects += document_->nodes_[i].type == Type::Object;
    return objects;
}

std::string KsCHostJsonDocument::Value::shown() const {
    switch (type()) {
    case Type::Integer:
        return nlohmann::json(node().integer).dump();
    case Type::Unsigned:
        return nlohmann::json(node().unsignedInteger).dump();
    case Type::Float:
        return nlohmann::json(node().number).dump();
    case Type::Null:
        return "null";
    case Type::Boolean:
        return "a boolean";
    case Type::String:
        return "a string";
    case Type::Array:
        return "an array";
    case Type::Object:
        return "an object";
    }
    return "";
}
