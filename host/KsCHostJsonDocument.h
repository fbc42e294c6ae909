// A JSON document as the configuration loader reads it: every value one node, in document
// order, in one vector; every string and key in one buffer; an object's members and an array's
// elements the nodes that follow it. It lives only while a configuration is read, and a large
// configuration has a hundred thousand values: one block for all of them instead of one each.
#pragma once

#include "ItfHostInterface/KsHostApi.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class KS_HOST_API KsCHostJsonDocument {
public:
    // Integers as the reference reader keeps them: Unsigned from 0 up, Integer below 0.
    enum class Type : std::uint8_t {
        Null,
        Boolean,
        Integer,
        Unsigned,
        Float,
        String,
        Array,
        Object
    };

    struct Node {
        Type type = Type::Null;
        std::uint32_t keyOffset = 0; // the member's key, for the members of an object
        std::uint32_t keyLength = 0;
        std::uint32_t count = 0; // a string's length; an array's elements, an object's members
        union {
            bool boolean;
            std::int64_t integer;
            std::uint64_t unsignedInteger;
            double number;
            std::uint32_t textOffset; // strings
            std::uint32_t end;        // arrays and objects: the node after their last descendant
        };
        Node() : integer(0) {}
    };

    class Value;
    class Iterator;

    // Which reader turns the text into the document. Reference is the JSON library's parser,
    // whose messages the loader gives. Fast is a SIMD parser that hands every text it refuses,
    // and every text on which the two could differ, to Reference, whose result (document or
    // message) is then the one taken; the tests and the differential fuzz harness hold the two
    // to the same result.
    enum class Reader { Fast, Reference };

    // The document of `text`; false and the reason ("line 1, column 2: not a valid JSON
    // document: ...") when it is no JSON text.
    static bool read(std::string_view text, KsCHostJsonDocument& document, std::string& error,
                     Reader reader = Reader::Fast);

    Value root() const;
    // The first key that an object holds twice in document order, with the keys that lead to
    // that object ("dataDictionary.children: the key \"name\" appears twice"); empty for none.
    const std::string& duplicate() const { return duplicate_; }
    // Whether the fast reader made this document (rather than handing the text on).
    bool readFast() const { return readFast_; }

    const std::vector<Node>& nodes() const { return nodes_; }
    std::string_view text(std::uint32_t offset, std::uint32_t length) const {
        return std::string_view(strings_.data() + offset, length);
    }
    // Whether the text at `offset` is `key`; the buffer ends in eight spare bytes, so that a key
    // of up to eight is compared as one word.
    bool textIs(std::uint32_t offset, std::uint32_t length, std::string_view key) const;

private:
    friend class KsCHostJsonBuilder;

    std::vector<Node> nodes_;
    std::string strings_;
    std::string duplicate_;
    bool readFast_ = false;
};

// A value of the document: a node and the document it stands in.
class KsCHostJsonDocument::Value {
public:
    Value() = default;
    Value(const KsCHostJsonDocument* document, std::uint32_t index)
        : document_(document), index_(index) {}

    // False for the value that find() returns for an absent key.
    explicit operator bool() const { return document_ != nullptr; }
    Type type() const { return node().type; }
    bool isNull() const { return type() == Type::Null; }
    bool isBoolean() const { return type() == Type::Boolean; }
    bool isString() const { return type() == Type::String; }
    bool isArray() const { return type() == Type::Array; }
    bool isObject() const { return type() == Type::Object; }
    bool isNumber() const {
        return type() == Type::Integer || type() == Type::Unsigned || type() == Type::Float;
    }
    bool isInteger() const { return type() == Type::Integer || type() == Type::Unsigned; }
    bool isUnsigned() const { return type() == Type::Unsigned; }

    bool boolean() const { return node().boolean; }
    std::int64_t integer() const { return node().integer; }
    std::uint64_t unsignedInteger() const { return node().unsignedInteger; }
    // Any number as a double, integers converted.
    double number() const;
    std::string_view text() const { return document_->text(node().textOffset, node().count); }
    // The key of an object's member.
    std::string_view key() const { return document_->text(node().keyOffset, node().keyLength); }

    // Elements of an array, members of an object.
    std::size_t size() const { return node().count; }
    bool empty() const { return node().count == 0; }
    Iterator begin() const;
    Iterator end() const;
    // The member of an object with this key; a false value when there is none.
    Value find(std::string_view key) const;
    // The objects among the values within an array or object, all levels down.
    std::size_t objectsWithin() const;

    // The value as an error message names it: a number as the reference reader writes it, any
    // other value by its kind ("a string", "an object", "null").
    std::string shown() const;

private:
    friend class Iterator;
    const Node& node() const { return document_->nodes_[index_]; }

    const KsCHostJsonDocument* document_ = nullptr;
    std::uint32_t index_ = 0;
};

// Walks the elements of an array or the members of an object in document order.
class KsCHostJsonDocument::Iterator {
public:
    Iterator(const KsCHostJsonDocument* document, std::uint32_t index, std::uint32_t left)
        : document_(document), index_(index), left_(left) {}
    Value operator*() const { return Value(document_, index_); }
    Iterator& operator++() {
        const Node& node = document_->nodes_[index_];
        index_ = node.type == Type::Array || node.type == Type::Object ? node.end : index_ + 1;
        --left_;
        return *this;
    }
    bool operator==(const Iterator& other) const { return left_ == other.left_; }

private:
    const KsCHostJsonDocument* document_;
    std::uint32_t index_;
    std::uint32_t left_;
};

inline KsCHostJsonDocument::Value KsCHostJsonDocument::root() const {
    return nodes_.empty() ? Value() : Value(this, 0);
}
inline KsCHostJsonDocument::Iterator KsCHostJsonDocument::Value::begin() const {
    return Iterator(document_, index_ + 1, node().count);
}
inline KsCHostJsonDocument::Iterator KsCHostJsonDocument::Value::end() const {
    return Iterator(document_, 0, 0);
}
