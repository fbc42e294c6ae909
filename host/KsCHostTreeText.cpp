#include "KsCHostTreeText.h"

#include "KsCHostLineText.h"

#include <charconv>
#include <cstdint>
#include <vector>

namespace {

KsCHostTextSink* treeSink = nullptr;

constexpr int kIndentedLevels = 100;
// The text goes to the sink in pieces of about this size: few calls, little memory.
constexpr std::size_t kPieceBytes = 64 * 1024;

// A text between quotes, escaped as the line-based reports escape it, and its quotes too.
void appendQuoted(std::string& out, std::string_view text) {
    out += '"';
    for (std::size_t quote = text.find('"'); quote != std::string_view::npos;
         quote = text.find('"')) {
        appendLineText(out, text.substr(0, quote));
        out += "\\\"";
        text.remove_prefix(quote + 1);
    }
    appendLineText(out, text);
    out += '"';
}

void appendNumber(std::string& out, long long value) {
    char digits[24];
    char* end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    out.append(digits, end);
}

void indent(std::string& out, int level) {
    if (level <= kIndentedLevels) {
        out.append(static_cast<std::size_t>(level) * 2, ' ');
        return;
    }
    out.append(static_cast<std::size_t>(kIndentedLevels) * 2, ' ');
    out += '[';
    appendNumber(out, level);
    out += "] ";
}

// The objects already written, by address. The objects of a tree lie close together (nodes
// come from an arena, in about the order the text visits them), so the set holds 4 KiB ranges of
// addresses, each with one bit per 8 bytes (no dumpable object is smaller or less aligned): a
// small table, and most lookups find the range of the one before.
class ObjectSet {
public:
    // False when `object` was in the set already.
    bool insert(const void* object) {
        const auto address = reinterpret_cast<std::uintptr_t>(object);
        const std::uintptr_t key = (address >> kRangeBits) + 1; // 0 marks a free slot
        if (last_ == kNone || ranges_[last_].key != key)
            last_ = find(key);
        const std::size_t bit = (address >> 3) & (kBitsPerRange - 1);
        std::uint64_t& word = ranges_[last_].bits[bit / 64];
        const std::uint64_t mask = std::uint64_t{1} << (bit % 64);
        if (word & mask)
            return false;
        word |= mask;
        return true;
    }

private:
    static constexpr int kRangeBits = 12;
    static constexpr std::size_t kBitsPerRange = std::size_t{1} << (kRangeBits - 3);
    static constexpr std::size_t kNone = ~std::size_t{0};
    struct Range {
        std::uintptr_t key = 0;
        std::uint64_t bits[kBitsPerRange / 64] = {};
    };

    // The slot of the range `key`, made if need be.
    std::size_t find(std::uintptr_t key) {
        if ((used_ + 1) * 2 > ranges_.size())
            grow();
        const std::size_t mask = ranges_.size() - 1;
        std::size_t at = static_cast<std::size_t>((key * 0x9E3779B97F4A7C15ull) >> 20) & mask;
        while (ranges_[at].key != key) {
            if (ranges_[at].key == 0) {
                ranges_[at].key = key;
                ++used_;
                break;
            }
            at = (at + 1) & mask;
        }
        return at;
    }
    void grow() {
        std::vector<Range> old = std::move(ranges_);
        ranges_.assign(old.empty() ? 256 : old.size() * 2, Range{});
        const std::size_t mask = ranges_.size() - 1;
        for (const Range& range : old) {
            if (range.key == 0)
                continue;
            std::size_t at =
                static_cast<std::size_t>((range.key * 0x9E3779B97F4A7C15ull) >> 20) & mask;
            while (ranges_[at].key != 0)
                at = (at + 1) & mask;
            ranges_[at] = range;
        }
        last_ = kNone;
    }

    std::vector<Range> ranges_;
    std::size_t used_ = 0;
    std::size_t last_ = kNone;
};

// What a page says about its object: the class (its first named section, else its first
// headline) and where it stands, each fact from the first property of its name.
struct PageFacts {
    enum class Seen { No, Number, Other };
    std::string className;
    bool classFromSection = false;
    bool headlineSeen = false;
    Seen line = Seen::No;
    Seen column = Seen::No;
    long long lineValue = 0;
    long long columnValue = 0;
    bool tokenSeen = false;
    std::string token;
    bool srcRefSeen = false;
    KS_Dumpable* srcRef = nullptr;

    void reset() {
        className.clear();
        classFromSection = headlineSeen = tokenSeen = srcRefSeen = false;
        line = column = Seen::No;
        token.clear();
        srcRef = nullptr;
    }
    bool placed() const { return line == Seen::Number && column == Seen::Number; }
};

// Draws the text while the objects write their pages: nothing of a page is kept beyond the
// facts its object's line needs and the children still to be written. Depth first from an
// explicit stack of frames, one per object on the path from the root, each holding the
// children of its object that are still to come: trees of long operator chains are deep.
class TreeTextWriter final : public KS_Dump {
public:
    explicit TreeTextWriter(KsCHostTextSink& sink) : sink_(sink) { out_.reserve(2 * kPieceBytes); }

    void write(KS_Dumpable* root, std::string_view role) {
        visit(root, role, 0);
        while (!frames_.empty()) {
            Frame& frame = frames_.back();
            if (frame.next == frame.end) {
                entries_.resize(frame.firstEntry);
                text_.resize(frame.firstText);
                frames_.pop_back();
                continue;
            }
            const Entry entry = entries_[frame.next++];
            const int level = frame.level;
            std::string_view text(text_.data() + entry.textBegin, entry.textEnd - entry.textBegin);
            if (entry.object) {
                visit(entry.object, text, level);
            } else {
                indent(out_, level);
                out_ += text;
                out_ += '\n';
            }
            if (out_.size() >= kPieceBytes)
                handOn();
        }
        handOn();
    }

    void setMasterFile(const ZnCXString&, const ZnCXString&) override {}
    void writeHeadline(int, const ZnCXString& text, const ZnCXString&) override {
        if (!page_->headlineSeen) {
            page_->headlineSeen = true;
            if (!page_->classFromSection)
                page_->className = text.view();
        }
    }
    void addProperty(const ZnCXString& name, KS_Dumpable* object, bool link) override {
        // An object shown unlinked is shown by its name.
        if (link || !object)
            onLink(name.view(), object);
        else
            onText(name.view(), object->getNameForDump().view());
    }
    void addProperty(const ZnCXString& name, const ZnCXString& text, bool) override {
        onText(name.view(), text.view());
    }
    void addProperty(const ZnCXString& name, int value) override { onNumber(name.view(), value); }
    void addProperty(const ZnCXString& name, KS_Dumpable* object, ConnectType) override {
        onLink(name.view(), object);
    }
    void beginSection(const char* className) override {
        if (!page_->classFromSection && className && *className) {
            page_->classFromSection = true;
            page_->className = className;
        }
    }
    void endSection() override {}
    void closeAllFiles() override {}

private:
    // A child still to be written: an object under its role, or a value line already composed.
    struct Entry {
        KS_Dumpable* object;
        std::size_t textBegin;
        std::size_t textEnd;
    };
    struct Frame {
        std::size_t firstEntry;
        std::size_t next;
        std::size_t end;
        std::size_t firstText;
        int level;
    };

    // The line of `object`; when the object is new, its children become the next frame.
    void visit(KS_Dumpable* object, std::string_view role, int level) {
        // `role` may lie in text_, which the object's page is about to extend.
        indent(out_, level);
        out_ += role;
        out_ += ": ";
        const std::size_t firstEntry = entries_.size();
        const std::size_t firstText = text_.size();
        node_.reset();
        page_ = &node_;
        collecting_ = true;
        object->dump(this);
        collecting_ = false;
        out_ += node_.className.empty() ? std::string_view("?") : std::string_view(node_.className);
        if (!written_.insert(object)) {
            // Shown once; a second link to it would repeat it, a cycle would never end.
            out_ += " (shown above)\n";
            entries_.resize(firstEntry);
            text_.resize(firstText);
            return;
        }
        const PageFacts* placed = &node_;
        if (!node_.placed()) {
            placed = nullptr;
            if (node_.srcRef) {
                place_.reset();
                page_ = &place_;
                node_.srcRef->dump(this);
                if (place_.placed())
                    placed = &place_;
            }
        }
        if (placed && placed->lineValue > 0) {
            out_ += ' ';
            appendNumber(out_, placed->lineValue);
            out_ += ':';
            appendNumber(out_, placed->columnValue);
            if (!placed->token.empty()) {
                out_ += ' ';
                appendQuoted(out_, placed->token);
            }
        }
        out_ += '\n';
        frames_.push_back({firstEntry, firstEntry, entries_.size(), firstText, level + 1});
    }

    // What a property tells of its page's place, and whether it is a line of the text. Every
    // property bears its name: a first "Line" that is no number leaves the page without a
    // place, as a later one does not count; likewise "Column", "Token" and "SrcRef". The
    // common part of a node that the line itself shows (its position) or that the indentation
    // does (its parent) is no line of its own; the debug index changes with every node made
    // before.
    enum class Kind { Link, Text, Number };
    bool takeFacts(std::string_view name, Kind kind, KS_Dumpable* object, std::string_view text,
                   long long number) {
        PageFacts& page = *page_;
        switch (name.size()) {
        case 4:
            if (name == "Line" && page.line == PageFacts::Seen::No) {
                page.line = kind == Kind::Number ? PageFacts::Seen::Number : PageFacts::Seen::Other;
                page.lineValue = number;
            }
            break;
        case 5:
            if (name == "Token" && !page.tokenSeen) {
                page.tokenSeen = true;
                if (kind == Kind::Text)
                    page.token = text;
            }
            break;
        case 6:
            if (name == "Column") {
                if (page.column == PageFacts::Seen::No) {
                    page.column =
                        kind == Kind::Number ? PageFacts::Seen::Number : PageFacts::Seen::Other;
                    page.columnValue = number;
                }
            } else if (name == "SrcRef") {
                if (!page.srcRefSeen) {
                    page.srcRefSeen = true;
                    page.srcRef = kind == Kind::Link ? object : nullptr;
                }
                return false;
            } else if (name == "Parent") {
                return false;
            }
            break;
        case 9:
            if (name == "Debug Idx")
                return false;
            break;
        }
        return collecting_;
    }

    void onLink(std::string_view name, KS_Dumpable* object) {
        if (!takeFacts(name, Kind::Link, object, {}, 0))
            return;
        const std::size_t begin = text_.size();
        text_ += name;
        if (!object)
            text_ += ": null";
        entries_.push_back({object, begin, text_.size()});
    }

    void onText(std::string_view name, std::string_view text) {
        if (!takeFacts(name, Kind::Text, nullptr, text, 0))
            return;
        const std::size_t begin = text_.size();
        text_ += name;
        text_ += " = ";
        appendQuoted(text_, text);
        entries_.push_back({nullptr, begin, text_.size()});
    }

    void onNumber(std::string_view name, long long value) {
        if (!takeFacts(name, Kind::Number, nullptr, {}, value))
            return;
        const std::size_t begin = text_.size();
        text_ += name;
        text_ += " = ";
        appendNumber(text_, value);
        entries_.push_back({nullptr, begin, text_.size()});
    }

    void handOn() {
        if (out_.empty())
            return;
        sink_.write(out_);
        out_.clear();
    }

    KsCHostTextSink& sink_;
    std::string out_;  // lines not yet handed on
    std::string text_; // the texts of the entries
    std::vector<Entry> entries_;
    std::vector<Frame> frames_;
    ObjectSet written_;
    PageFacts node_;
    PageFacts place_;
    PageFacts* page_ = &node_;
    bool collecting_ = false;
};

} // namespace

KsCHostTextSink::~KsCHostTextSink() = default;

void KsCHostTreeText::setSink(KsCHostTextSink* sink) {
    treeSink = sink;
}

KsCHostTextSink* KsCHostTreeText::sink() {
    return treeSink;
}

void KsCHostTreeText::write(KS_Dumpable* root, std::string_view role, KsCHostTextSink& sink) {
    TreeTextWriter writer(sink);
    writer.write(root, role);
}

void KsCHostTreeText::write(KS_Dumpable* root, std::string_view role, std::string& out) {
    KsCHostStringSink sink(out);
    write(root, role, sink);
}
