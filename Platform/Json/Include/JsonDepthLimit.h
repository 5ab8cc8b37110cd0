#pragma once

#include <rapidjson/document.h>
#include <rapidjson/memorystream.h>
#include <rapidjson/reader.h>

#include <cstdint>
#include <string_view>

namespace HalvernJson
{

// Hands a parser's events on to a document, refusing to open a level past its limit.
class DepthLimit
{
public:
    DepthLimit(rapidjson::Document& document, int maxDepth) : document(document), maxDepth(maxDepth) {}

    bool Null() { return document.Null(); }
    bool Bool(bool b) { return document.Bool(b); }
    bool Int(int i) { return document.Int(i); }
    bool Uint(unsigned u) { return document.Uint(u); }
    bool Int64(std::int64_t i) { return document.Int64(i); }
    bool Uint64(std::uint64_t u) { return document.Uint64(u); }
    bool Double(double d) { return document.Double(d); }
    bool RawNumber(const char* s, rapidjson::SizeType n, bool copy) { return document.RawNumber(s, n, copy); }
    bool String(const char* s, rapidjson::SizeType n, bool copy) { return document.String(s, n, copy); }
    bool Key(const char* s, rapidjson::SizeType n, bool copy) { return document.Key(s, n, copy); }
    bool StartObject() { return Enter() && document.StartObject(); }
    bool EndObject(rapidjson::SizeType n)
    {
        --depth;
        return document.EndObject(n);
    }
    bool StartArray() { return Enter() && document.StartArray(); }
    bool EndArray(rapidjson::SizeType n)
    {
        --depth;
        return document.EndArray(n);
    }

    bool TooDeep() const { return tooDeep; }

private:
    bool Enter()
    {
        tooDeep = ++depth > maxDepth;
        return !tooDeep;
    }

    rapidjson::Document& document;
    int maxDepth;
    int depth = 0;
    bool tooDeep = false;
};

// The outcome of ParseLimited: a syntax error, or nesting past the limit (the result then
// reads kParseErrorTermination at the offset where it was refused).
struct LimitedParse
{
    rapidjson::ParseResult result;
    bool tooDeep = false;
};

// Parses the whole text into the document iteratively (no nesting exhausts the stack) and
// refuses arrays and objects nested more than maxDepth levels deep. A NUL byte is read as
// the end of the text, as RapidJSON does.
template <unsigned Flags = rapidjson::kParseNoFlags>
LimitedParse ParseLimited(rapidjson::Document& document, std::string_view text, int maxDepth)
{
    LimitedParse outcome;
    auto generator = [&](rapidjson::Document& target) {
        DepthLimit limit(target, maxDepth);
        rapidjson::MemoryStream stream(text.data(), text.size());
        rapidjson::Reader reader;
        outcome.result = reader.Parse<Flags | rapidjson::kParseIterativeFlag>(stream, limit);
        outcome.tooDeep = limit.TooDeep();
        return !outcome.result.IsError();
    };
    document.Populate(generator);
    return outcome;
}

} // namespace HalvernJson
