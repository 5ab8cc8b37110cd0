// Event names are strings on both ends, so a misspelt one is never heard and nothing says
// so. This reads the engine's and the game's code and the game's data, gathers every
// name listened for and every name sent, and names each one heard that nothing sends.
#include "DataFiles.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

using namespace Halvern;
using namespace Halvern::Testing;

namespace
{

namespace fs = std::filesystem;
using Names = std::set<std::string>;

// Heard, and sent by nothing in the code or the data yet. Keep it short: a name leaves it
// as soon as something sends it (the test says so).
const std::map<std::string, std::string> kUnsent = {
    // The emitter's own interface: patterns are played through ParticleEmitter::Play.
    {"PlayParticlePattern", "no PlayParticleEvent is built"},
    // Offered to level data, which names none of them yet.
    {"UpdateEffects", "for data"},
    {"LockDeck", "for the tutorial's data"},
    {"UnlockDeck", "for the tutorial's data"},
    {"ForceActionTime", "for data"},
    {"ForceStartTime", "for data"},
    // The how-to-play screen's own close; its buttons close it with "DestroySpace".
    {"HowToPlayScreenClosed", "for data"},
};

// One call in a text: the name called, whether `new` makes it, where its '(' stands.
struct Call
{
    std::string name;
    bool made = false;
    // An index into the text of the same SourceFile, so it holds as long as that text is not
    // edited.
    std::size_t open = 0;
};

// One file as the later passes see it. The calls are found in the stripped text, so a call inside
// a comment does not count.
struct SourceFile
{
    std::string path;
    // Without comments; string literals kept.
    std::string text;
    // In the order of the text.
    std::vector<Call> calls;
};

// Reads in binary mode, so the bytes arrive without newline translation. A file that can't be
// opened gives an empty string.
std::string ReadFile(const fs::path& path)
{
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

// Comments become spaces; string and character literals stay as they are.
std::string StripComments(const std::string& text)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();)
    {
        const char c = text[i];
        if (c == '"' || c == '\'')
        {
            const std::size_t start = i++;
            // A backslash skips two characters, so an escaped quote does not end the literal.
            while (i < text.size() && text[i] != c)
                i += text[i] == '\\' ? 2 : 1;
            ++i;
            out.append(text, start, i - start);
        }
        else if (text.compare(i, 2, "//") == 0)
        {
            // Stops at the newline without taking it; the next turn copies it, which keeps the
            // words of two lines apart.
            while (i < text.size() && text[i] != '\n')
                ++i;
        }
        else if (text.compare(i, 2, "/*") == 0)
        {
            const std::size_t end = text.find("*/", i + 2);
            i = end == std::string::npos ? text.size() : end + 2;
            // One space replaces the whole block, so the words on either side of it do not run
            // together.
            out += ' ';
        }
        else
        {
            out += c;
            ++i;
        }
    }
    return out;
}

std::string Trim(const std::string& text)
{
    // Text that is blank or empty has no first character to find, and gives an empty string.
    const std::size_t first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos)
        return std::string();
    return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

bool Word(char c)
{
    // The cast matters: std::isalnum is undefined for negative values, which a plain char above
    // 127 can have.
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
}

bool Space(char c)
{
    return std::isspace(static_cast<unsigned char>(c)) != 0;
}

// The index just past the literal that starts at i.
std::size_t PastLiteral(const std::string& text, std::size_t i)
{
    // The character at i must be the opening quote. For an unclosed literal the result lies past
    // the end of the text, which ends the loops of the callers.
    const char quote = text[i++];
    while (i < text.size() && text[i] != quote)
        i += text[i] == '\\' ? 2 : 1;
    return i + 1;
}

// Every call of the text: a name, maybe template arguments, then '('.
std::vector<Call> FindCalls(const std::string& text)
{
    // Looks for each '(' and walks back to the word before it. Definitions, declarations and
    // keywords such as if are gathered as well; FindWrappers relies on the definitions being
    // there.
    std::vector<Call> calls;
    for (std::size_t i = 0; i < text.size(); ++i)
    {
        if (text[i] == '"' || text[i] == '\'')
        {
            // One less than the index past the literal, because the loop's own ++i follows.
            i = PastLiteral(text, i) - 1;
            continue;
        }
        if (text[i] != '(')
            continue;
        std::size_t j = i;
        while (j > 0 && Space(text[j - 1]))
            --j;
        // Steps over template arguments, so that EventSystem::Connect<NamedEvent>( yields Connect.
        // Reading backwards, each '>' opens a level and each '<' closes one: for Connect<A<B>>(
        // the depth goes 1, 2, 1, 0 and k ends on the first '<'.
        if (j > 0 && text[j - 1] == '>')
        {
            int depth = 0;
            std::size_t k = j;
            bool balanced = false;
            while (k > 0 && !balanced)
            {
                const char c = text[--k];
                if (c == '>')
                    ++depth;
                else if (c == '<')
                    balanced = --depth == 0;
                else if (c == ';' || c == '(' || c == ')' || c == '{' || c == '}')
                    break;
            }
            // Without a matching '<' the '>' was an operator. Then j stays just after it, no word
            // is found there, and the parenthesis is dropped below.
            if (balanced)
                for (j = k; j > 0 && Space(text[j - 1]);)
                    --j;
        }
        const std::size_t end = j;
        while (j > 0 && Word(text[j - 1]))
            --j;
        // No word before the parenthesis means a grouping or a cast, and a word that starts with a
        // digit is a number; neither is a call.
        if (j == end || std::isdigit(static_cast<unsigned char>(text[j])))
            continue;
        std::size_t k = j;
        while (k > 0 && Space(text[k - 1]))
            --k;
        // The word "new" must stand alone: the character before it may not belong to a longer word
        // such as "renew". The k == 3 test covers a text that begins with it and keeps the index
        // from going below zero.
        const bool made = k >= 3 && text.compare(k - 3, 3, "new") == 0 && (k == 3 || !Word(text[k - 4]));
        // Calls are added by the position of their '(', so an outer call comes before those in its
        // arguments or body. FindWrappers needs this rising order.
        calls.push_back({text.substr(j, end - j), made, i});
    }
    return calls;
}

// The index of the ')' that closes the '(' at open.
std::size_t Close(const std::string& text, std::size_t open)
{
    // Parentheses inside literals are skipped, so "(" in a string does not disturb the depth.
    // Without a closing one the size of the text is returned.
    int depth = 0;
    for (std::size_t i = open; i < text.size(); ++i)
    {
        if (text[i] == '"' || text[i] == '\'')
            i = PastLiteral(text, i) - 1;
        else if (text[i] == '(')
            ++depth;
        else if (text[i] == ')' && --depth == 0)
            return i;
    }
    return text.size();
}

// The name a parameter declares: its last word, before any default.
std::string ParameterName(std::string parameter)
{
    // Trimming after the cut removes the space before '=', so the walk back starts on the name:
    // "const std::string& what = x" gives "what". An unnamed "const NamedEvent*" ends in no word
    // and gives an empty string, which FindWrappers skips.
    parameter = Trim(parameter.substr(0, parameter.find('=')));
    std::size_t start = parameter.size();
    while (start > 0 && Word(parameter[start - 1]))
        --start;
    return parameter.substr(start);
}

// The top-level arguments of the call whose '(' is at open.
std::vector<std::string> Arguments(const std::string& text, std::size_t open)
{
    // Splits on commas at depth 1 only. Round, curly and square brackets share one depth, so f(a,
    // g(b, c)) gives "a" and "g(b, c)".
    std::vector<std::string> arguments;
    std::string current;
    int depth = 0;
    for (std::size_t i = open; i < text.size(); ++i)
    {
        const char c = text[i];
        if (c == '"' || c == '\'')
        {
            // A literal is copied with its quotes, so commas and brackets inside it don't split
            // anything and Literals can still recognise it. The loop's ++i then steps over the
            // closing quote.
            const std::size_t start = i++;
            while (i < text.size() && text[i] != c)
                i += text[i] == '\\' ? 2 : 1;
            current.append(text, start, i - start + 1);
            continue;
        }
        if (c == '(' || c == '{' || c == '[')
        {
            // The outer '(' raises the depth from 0 and is left out of the text; nested brackets
            // are kept.
            if (depth++ == 0)
                continue;
        }
        else if (c == ')' || c == '}' || c == ']')
        {
            if (--depth == 0)
            {
                // The check makes an empty "()" give no arguments. An empty piece before a comma
                // is kept, so later arguments hold their positions.
                if (!Trim(current).empty())
                    arguments.push_back(Trim(current));
                return arguments;
            }
        }
        else if (c == ',' && depth == 1)
        {
            arguments.push_back(Trim(current));
            current.clear();
            continue;
        }
        current += c;
    }
    return arguments;
}

// The names an argument gives: a literal ("A", std::string("A")), each side of a choice
// (c ? "A" : "B"); a literal followed by + is the head of a built name.
bool Literals(const std::string& argument, std::vector<std::string>& values, bool& head)
{
    // Group 1 is the text of the literal and group 2 the rest from a '+'. So "Round" +
    // std::to_string(7) gives the value Round with head set, and std::string("Ping") gives Ping
    // without it. Static, so the pattern is compiled once.
    static const std::regex single(R"re(^(?:std::string\s*\(\s*)?"([^"\\]*)"\s*\)?\s*(\+.*)?$)re");
    static const std::regex any(R"re("([^"\\]*)")re");
    std::smatch match;
    values.clear();
    head = false;
    if (std::regex_match(argument, match, single))
    {
        values.push_back(match[1]);
        head = match[2].matched;
        return true;
    }
    // What remains must be a choice without parentheses: loud ? "Tick" : "Tock" gives both names.
    // Anything else is not a literal name, and the caller may try it as a variable.
    if (argument.find('?') == std::string::npos || argument.find('(') != std::string::npos)
        return false;
    for (std::sregex_iterator it(argument.begin(), argument.end(), any), end; it != end; ++it)
        values.push_back((*it)[1]);
    // A choice between two variables holds no literal, and is reported as not found.
    return !values.empty();
}

bool Identifier(const std::string& argument)
{
    // Accepts a lone name, with or without this->. An indexed item such as list[i] does not match,
    // so ReadCalls cuts it at the bracket first.
    static const std::regex identifier(R"(^(?:this->)?[A-Za-z_]\w*$)");
    return std::regex_match(argument, identifier);
}

std::string Bare(const std::string& identifier)
{
    // Six is the length of "this->"; without it, this->ringEvent and ringEvent count as the same
    // field.
    return identifier.rfind("this->", 0) == 0 ? identifier.substr(6) : identifier;
}

// The body of the statement that starts after pos: a braced block or up to its ';'.
std::string StatementAfter(const std::string& text, std::size_t pos)
{
    const std::size_t start = text.find_first_not_of(" \t\r\n", pos);
    if (start == std::string::npos)
        return std::string();
    // The ';' itself is left out. If there is none, the count is large enough to take the rest of
    // the text.
    if (text[start] != '{')
        return text.substr(start, text.find(';', start) - start);
    // Returns the block with both its braces, so when pos is at the brace, adding the size of the
    // result gives the index just past the block.
    int depth = 0;
    for (std::size_t i = start; i < text.size(); ++i)
    {
        if (text[i] == '{')
            ++depth;
        else if (text[i] == '}' && --depth == 0)
            return text.substr(start, i - start + 1);
    }
    return text.substr(start);
}

std::vector<std::string> AllLiterals(const std::string& text)
{
    static const std::regex literal(R"re("([^"\\]*)")re");
    std::vector<std::string> values;
    for (std::sregex_iterator it(text.begin(), text.end(), literal), end; it != end; ++it)
        values.push_back((*it)[1]);
    return values;
}

// Collects both sides in one object: ReadCode fills the names found in code and the data keys that
// lead to more, ReadData then follows those keys, and Unsent compares the two sides. ReadData must
// come after ReadCode, since without the keys it adds nothing.
class EventNames
{
public:
    void ReadCode(const std::vector<std::string>& roots)
    {
        for (const std::string& root : roots)
            for (const auto& entry : fs::recursive_directory_iterator(root))
            {
                const std::string extension = entry.path().extension().string();
                if (!entry.is_regular_file() || (extension != ".h" && extension != ".cpp"))
                    continue;
                std::string text = StripComments(ReadFile(entry.path()));
                std::vector<Call> calls = FindCalls(text);
                // Moving the text keeps the calls valid, because they hold indexes and not
                // pointers.
                files.push_back({entry.path().string(), std::move(text), std::move(calls)});
            }
        // The order counts. Wrappers are recognised by the event classes, ReadCalls needs both,
        // and ResolveFields works on the fields that ReadCalls noted. All files are loaded first,
        // as a class declared in one may be used in another.
        FindEventClasses();
        FindWrappers();
        for (const SourceFile& file : files)
            ReadCalls(file);
        for (const SourceFile& file : files)
            ReadLoops(file);
        ResolveFields();
    }

    // Every string under a key that the code listens or sends through, in every game
    // state and archetype list of the folder.
    void ReadData(const std::string& root)
    {
        for (const auto& entry : fs::recursive_directory_iterator(root))
        {
            const std::string extension = entry.path().extension().string();
            if (!entry.is_regular_file() || (extension != ".gstate" && extension != ".coglist"))
                continue;
            JsonDocument document;
            const std::string text = ReadFile(entry.path());
            // Comments are allowed because the data may carry them, as the small level in the
            // first test does. Iterative parsing keeps deep nesting off the call stack.
            document.Parse<rapidjson::kParseCommentsFlag | rapidjson::kParseIterativeFlag>(text.data(), text.size());
            // A parse error leaves ReadData at once, so the remaining files are not read.
            ASSERT_FALSE(document.HasParseError()) << entry.path();
            // The values still to visit, as pointers into the document; they are good while it
            // lives and stays unchanged.
            std::vector<const JsonValue*> stack{&document};
            while (!stack.empty())
            {
                const JsonValue* value = stack.back();
                stack.pop_back();
                if (value->IsArray())
                    for (const JsonValue& item : value->GetArray())
                        stack.push_back(&item);
                if (!value->IsObject())
                    continue;
                for (const auto& member : value->GetObject())
                {
                    const std::string key = member.name.GetString();
                    const std::string where = entry.path().string() + " \"" + key + "\"";
                    // The key counts wherever it stands in the file, whichever object holds it.
                    // With ringEvent among the heard keys, "ringEvent": "Dong" adds Dong. A key
                    // can be in both sets and then adds its strings to both sides.
                    if (heardKeys.count(key))
                        AddStrings(member.value, heard, where);
                    if (sentKeys.count(key))
                        AddStrings(member.value, sent, where);
                    // Pushed whether or not the key matched, because objects deeper down have keys
                    // of their own.
                    stack.push_back(&member.value);
                }
            }
        }
    }

    bool IsSent(const std::string& name) const
    {
        // With the head Round sent, Round7 counts as sent, but neither Round alone nor RoundUp
        // does: at least one character must follow the head, and digits alone.
        if (sent.count(name))
            return true;
        // A built name: a head sent with a number after it.
        for (const std::string& head : sentHeads)
            if (name.size() > head.size() && name.compare(0, head.size(), head) == 0 &&
                name.find_first_not_of("0123456789", head.size()) == std::string::npos)
                return true;
        return false;
    }

    // The names heard that nothing sends; a built name heard, by its head.
    Names Unsent() const
    {
        Names unsent;
        for (const auto& [name, where] : heard)
            if (!IsSent(name))
                unsent.insert(name);
        // It is enough that one sent name, or one sent head, begins with the heard head. A sent
        // head shorter than the heard one does not count.
        for (const auto& [head, where] : heardHeads)
        {
            bool begun = false;
            for (const auto& [name, from] : sent)
                begun = begun || name.compare(0, head.size(), head) == 0;
            for (const std::string& other : sentHeads)
                begun = begun || other.compare(0, head.size(), head) == 0;
            // The dots mark a head in the result. The last test cuts these three characters off to
            // look the head up again, so the two must change together.
            if (!begun)
                unsent.insert(head + "...");
        }
        return unsent;
    }

    // Name -> where it is heard.
    std::map<std::string, std::string> heard;
    std::map<std::string, std::string> heardHeads;
    // Name to the place that sends it. As in heard, emplace keeps the first place found when a
    // name turns up again.
    std::map<std::string, std::string> sent;
    Names sentHeads;
    // JSON keys, not event names: ResolveFields fills these two sets and ReadData looks them up.
    Names heardKeys;
    Names sentKeys;

private:
    // Bell.h and Bell.cpp both give "Bell", which is how a default in the header meets the calls
    // in the source file. Files with the same stem in different folders share one entry.
    static std::string Stem(const std::string& path) { return fs::path(path).stem().string(); }

    // Takes a string, or the strings of an array at any depth; other values add nothing. An empty
    // string names no event and is left out.
    static void AddStrings(const JsonValue& value, std::map<std::string, std::string>& names, const std::string& where)
    {
        if (value.IsString() && value.GetStringLength() > 0)
            names.emplace(value.GetString(), where);
        if (value.IsArray())
            for (const JsonValue& item : value.GetArray())
                AddStrings(item, names, where);
    }

    // Every class derived from Event, and those whose constructors give the name themselves.
    void FindEventClasses()
    {
        static const std::regex derived(R"(\b(?:class|struct)\s+(\w+)\s*(?:final\s*)?:\s*public\s+(\w+))");
        // Matches a constructor that passes a literal to Event, such as TickEvent(int beat) :
        // Event("Beat"). TickEvent goes into fixedName, and Beat counts as sent from the
        // definition alone.
        static const std::regex fixed(R"re(\b(\w+)\s*\([^()]*\)\s*:\s*Event\s*\(\s*"([^"\\]*)"\s*\))re");
        // From a base to its direct subclasses, filled from all files before the walk below, so
        // the order of the files does not matter.
        std::multimap<std::string, std::string> bases;
        for (const SourceFile& file : files)
        {
            for (std::sregex_iterator it(file.text.begin(), file.text.end(), derived), end; it != end; ++it)
                bases.emplace((*it)[2], (*it)[1]);
            for (std::sregex_iterator it(file.text.begin(), file.text.end(), fixed), end; it != end; ++it)
            {
                fixedName.insert((*it)[1]);
                sent.emplace((*it)[2], file.path);
            }
        }
        // Walks down from Event, so subclasses of subclasses are reached too. Event itself joins
        // the set, and a class already in it is not expanded again.
        std::vector<std::string> open{"Event"};
        while (!open.empty())
        {
            const std::string base = open.back();
            open.pop_back();
            if (!eventClasses.insert(base).second)
                continue;
            const auto [first, last] = bases.equal_range(base);
            for (auto it = first; it != last; ++it)
                open.push_back(it->second);
        }
    }

    // Functions that make an event named by one of their parameters, by the index of
    // that parameter: their callers name the event.
    void FindWrappers()
    {
        // The second round catches a function that hands its parameter to a wrapper which was
        // recognised after that function had been passed in the first round.
        for (int round = 0; round < 2; ++round)
            for (const SourceFile& file : files)
                for (std::size_t at = 0; at < file.calls.size(); ++at)
                {
                    const Call& definition = file.calls[at];
                    // A call made with new is no definition, and the constructors of event classes
                    // are handled by ReadCalls.
                    if (definition.made || eventClasses.count(definition.name))
                        continue;
                    // A definition: the parameters' ')' is followed by the body's '{'.
                    std::size_t brace = Close(file.text, definition.open) + 1;
                    // Words that may stand between the parameters and the body. The loop below
                    // repeats until none is left, so "const override" is passed in two steps.
                    static const char* const qualifiers[] = {"const", "override", "noexcept", "final"};
                    for (bool more = true; more;)
                    {
                        while (brace < file.text.size() && Space(file.text[brace]))
                            ++brace;
                        more = false;
                        for (const char* word : qualifiers)
                            if (file.text.compare(brace, std::strlen(word), word) == 0)
                            {
                                brace += std::strlen(word);
                                more = true;
                            }
                    }
                    // Without a '{' this is a plain call or a declaration, with no body to look
                    // into.
                    if (brace >= file.text.size() || file.text[brace] != '{')
                        continue;
                    const std::size_t bodyEnd = brace + StatementAfter(file.text, brace).size();
                    std::vector<std::string> names;
                    for (const std::string& parameter : Arguments(file.text, definition.open))
                        names.push_back(ParameterName(parameter));
                    // The calls are in text order, so those of the body follow the definition, and
                    // the first one beyond bodyEnd ends the search.
                    for (std::size_t inner = at + 1; inner < file.calls.size() && file.calls[inner].open < bodyEnd;
                         ++inner)
                    {
                        const Call& call = file.calls[inner];
                        const bool makes = call.made && eventClasses.count(call.name) && !fixedName.count(call.name);
                        const auto wrapper = wrappers.find(call.name);
                        // Of interest are an event made under a given name and a call to a known
                        // wrapper. A function calling itself proves nothing about its parameters.
                        if (!makes && (wrapper == wrappers.end() || call.name == definition.name))
                            continue;
                        const std::vector<std::string> arguments = Arguments(file.text, call.open);
                        // For Shout(Space* space, const std::string& what) the names are space and
                        // what. Its body has new NamedEvent(what), so index 1 is stored for Shout,
                        // and Shout(space, "Ping") later counts as sending Ping.
                        for (std::size_t index = 0; index < names.size(); ++index)
                        {
                            if (names[index].empty())
                                continue;
                            bool named = makes && !arguments.empty() && arguments[0] == names[index];
                            if (wrapper != wrappers.end() && call.name != definition.name)
                                for (const std::size_t position : wrapper->second)
                                    named =
                                        named || (position < arguments.size() && arguments[position] == names[index]);
                            // Inserting into a std::map leaves its iterators valid, so wrapper can
                            // still be used for the remaining parameters.
                            if (named)
                                wrappers[definition.name].insert(index);
                        }
                    }
                }
    }

    void AddSent(const std::string& argument, const std::string& where)
    {
        std::vector<std::string> values;
        bool head = false;
        // An argument that is no literal is passed over here; ReadCalls deals with fields
        // separately.
        if (!Literals(argument, values, head))
            return;
        for (const std::string& value : values)
            if (head)
                sentHeads.insert(value);
            else
                sent.emplace(value, where);
    }

    void ReadCalls(const SourceFile& file)
    {
        const std::string& text = file.text;
        for (const Call& call : file.calls)
        {
            const std::string& callee = call.name;
            // The match is case-sensitive, so Disconnect, with its small c, is not taken for a
            // listener.
            const bool connects = callee.find("Connect") != std::string::npos;
            const bool makesEvent = eventClasses.count(callee) > 0 && fixedName.count(callee) == 0;
            const bool sends = callee.find("Send") != std::string::npos;
            const auto wrapper = wrappers.find(callee);
            if (!connects && !makesEvent && !sends && wrapper == wrappers.end())
                continue;
            const std::vector<std::string> arguments = Arguments(text, call.open);
            if (connects)
            {
                // The name is the first literal; a variable stands third, after target and listener.
                bool found = false;
                for (const std::string& argument : arguments)
                {
                    std::vector<std::string> values;
                    bool head = false;
                    if (Literals(argument, values, head))
                    {
                        // A built name ("Enter" + phase + "Phase"): its head must start some name sent.
                        for (const std::string& value : values)
                            (head ? heardHeads : heard).emplace(value, file.path);
                        found = true;
                        break;
                    }
                }
                // Connect(GetOwner(), this, ringEvent, &Bell::OnRing) in Bell.cpp notes ringEvent
                // under "Bell", and ResolveFields later finds its values. Four arguments are
                // required, so that the third one is the name and not the handler.
                if (!found && arguments.size() >= 4 && Identifier(arguments[2]))
                    heardFields[Stem(file.path)].insert(Bare(arguments[2]));
                // A connecting call is done here and is not looked at as a sender.
                continue;
            }
            if (wrapper != wrappers.end())
                for (const std::size_t at : wrapper->second)
                    if (at < arguments.size())
                        AddSent(arguments[at], file.path);
            // A wrapper that is neither an event class nor a sender has been dealt with by its
            // stored positions; its first argument may be something else.
            if (arguments.empty() || !(makesEvent || sends))
                continue;
            AddSent(arguments[0], file.path);
            // A field, or one item of a list field: names[i].
            const std::string held = arguments[0].substr(0, arguments[0].find('['));
            // Limited to event constructors, where the first argument is the name. In Send(space,
            // new NamedEvent(answer)) the field is answer, noted when the inner call has its turn,
            // and space is not noted.
            if (makesEvent && Identifier(held))
                sentFields[Stem(file.path)].insert(Bare(held));
        }
    }

    // Names listed for a loop: heard when its body connects, sent when it sends.
    void ReadLoops(const SourceFile& file)
    {
        // Matches a range-for over a braced list, with the list in group 1. The bar on ';' before
        // the colon keeps ordinary counting loops out.
        static const std::regex loop(R"(\bfor\s*\([^;()]*:\s*\{([^{}]*)\}\s*\))");
        const std::string& text = file.text;
        for (std::sregex_iterator it(text.begin(), text.end(), loop), end; it != end; ++it)
        {
            const std::string body = StatementAfter(text, static_cast<std::size_t>(it->position() + it->length()));
            const bool connects = body.find("Connect") != std::string::npos;
            bool sends = body.find("Send") != std::string::npos;
            // Covers a body that makes an event without a function whose name contains Send.
            for (const std::string& eventClass : eventClasses)
                sends = sends || body.find("new " + eventClass + "(") != std::string::npos;
            for (const std::string& name : AllLiterals((*it)[1]))
            {
                if (connects)
                    heard.emplace(name, file.path);
                if (sends)
                    sent.emplace(name, file.path);
            }
        }
    }

    // A name held in a field: the field's data key, and its default in the class's own files.
    void ResolveFields()
    {
        // Group 1 is the key in the data and group 2 the member. The two may differ, so the member
        // is compared and the key is stored.
        static const std::regex field(R"re(\bAddField\s*\(\s*"([^"\\]*)"\s*,\s*&?\s*(\w+))re");
        for (const SourceFile& file : files)
        {
            const std::string stem = Stem(file.path);
            const auto resolve = [&](const Names& fields, Names& keys, std::map<std::string, std::string>& names) {
                for (std::sregex_iterator it(file.text.begin(), file.text.end(), field), end; it != end; ++it)
                    if (fields.count((*it)[2]))
                        keys.insert((*it)[1]);
                for (const std::string& name : fields)
                {
                    // The name can go into the pattern unescaped, because Identifier let through
                    // word characters only. This finds ringEvent = "Ring" and ringEvent{"Ring"},
                    // in a declaration or a later assignment.
                    const std::regex initial("\\b" + name + R"re(\s*(?:=|\{)\s*"([^"\\]*)")re");
                    for (std::sregex_iterator it(file.text.begin(), file.text.end(), initial), end; it != end; ++it)
                        if (!std::string((*it)[1]).empty())
                            names.emplace((*it)[1], file.path);
                }
            };
            if (const auto found = heardFields.find(stem); found != heardFields.end())
                resolve(found->second, heardKeys, heard);
            if (auto found = sentFields.find(stem); found != sentFields.end())
            {
                // A local copy of a field stands for the field: names = sendEvents.
                Names copied;
                for (const std::string& name : found->second)
                {
                    // In the small program below, new NamedEvent(list[i]) notes list, and "list =
                    // peals;" leads on to peals. Its key then makes the "Chime" in the level data
                    // count as sent.
                    const std::regex copy("\\b" + name + R"re(\s*=\s*(?:this->)?(\w+)\s*;)re");
                    for (std::sregex_iterator it(file.text.begin(), file.text.end(), copy), end; it != end; ++it)
                        copied.insert((*it)[1]);
                }
                found->second.insert(copied.begin(), copied.end());
                resolve(found->second, sentKeys, sent);
            }
        }
    }

    std::vector<SourceFile> files;
    Names eventClasses;
    // Classes whose constructors name the event; their first argument is something else.
    Names fixedName;
    // Function name to the positions of the parameters that name an event. The class is not part
    // of the key, so functions of the same name share an entry.
    std::map<std::string, std::set<std::size_t>> wrappers;
    // Per class (file stem), the fields whose names it connects or sends.
    std::map<std::string, Names> heardFields;
    std::map<std::string, Names> sentFields;
};

} // namespace

// Each way of naming an event, in a small program of its own: the two names heard and
// never sent are found, and nothing else.
TEST(EventNames, TheReaderFindsEachWayOfListeningAndSending)
{
    // The base class, a subclass whose name comes from the caller, and one that fixes its name as
    // Beat.
    WriteDataFile("Names/Code/Event.h", R"(
        class Event { public: explicit Event(const std::string& name) : name(name) {} std::string name; };
        class NamedEvent : public Event { public: explicit NamedEvent(const std::string& name) : Event(name) {} };
        class TickEvent : public Event { public: explicit TickEvent(int beat) : Event("Beat"), beat(beat) {} int beat; };
    )");
    WriteDataFile("Names/Code/Bell.h", R"(
        class Bell : public Component
        {
            std::string ringEvent = "Ring";
            std::string answer;
            std::vector<std::string> peals;
        };
    )");
    // Covers listening by literal, by std::string, by field, by built name and by loop; the
    // commented-out Hush must not be found. Sending goes through a wrapper, a field, a choice, a
    // built name, an event with a fixed name and a copied list.
    WriteDataFile("Names/Code/Bell.cpp", R"(
        void Bell::Init()
        {
            AddField("ringEvent", &ringEvent);
            AddField("answer", &answer);
            AddField("peals", &peals);
            EventSystem::Connect(space, this, "Pong", &Bell::OnPong);
            EventSystem::Connect<NamedEvent>(space, this, std::string("Ping"), &Bell::OnPing);
            EventSystem::Connect(GetOwner(), this, ringEvent, &Bell::OnRing);
            EventSystem::Connect(space, this, "Beat", &Bell::OnBeat);
            EventSystem::Connect(space, this, "Chime", &Bell::OnChime);
            EventSystem::Connect(space, this, "Round" + std::to_string(7), &Bell::OnRound);
            EventSystem::Connect(space, this, "Knell" + std::to_string(1), &Bell::OnKnell);
            for (const char* name : {"Tick", "Tock"})
                EventSystem::Connect(space, this, name, &Bell::OnTick);
            // EventSystem::Connect(space, this, "Hush", &Bell::OnHush);
        }
        void Bell::Shout(Space* space, const std::string& what)
        {
            EventSystem::Send(space, new NamedEvent(what));
        }
        void Bell::OnPong(const NamedEvent*)
        {
            Shout(space, "Ping");
            EventSystem::Send(space, new NamedEvent(answer));
            EventSystem::Send(space, new NamedEvent(loud ? "Tick" : "Tock"));
            EventSystem::SendDelayed(space, new NamedEvent("Round" + std::to_string(round)), 1.0f);
            EventSystem::Send(space, new TickEvent(3));
            const std::vector<std::string> list = peals;
            for (std::size_t i = 0; i < list.size(); ++i)
                EventSystem::Send(space, new NamedEvent(list[i]));
        }
    )");
    // Gives ringEvent two further names, Dong and Round7, and supplies what answer and peals send.
    WriteDataFile("Names/Data/Level.gstate", R"({
        // Bells of the level.
        "GameState": {"Objects": {
            "Bell": {"Components": {"Bell": {"ringEvent": "Dong", "answer": "Ring"}}},
            "Counter": {"Components": {"Bell": {"ringEvent": "Round7", "peals": ["Chime"]}}}
        }}
    })");
    EventNames names;
    names.ReadCode({TestFolder() + "Names/Code"});
    names.ReadData(TestFolder() + "Names/Data");
    Names heard;
    for (const auto& [name, where] : names.heard)
        heard.insert(name);
    // Round and Knell are missing here because built names are kept in heardHeads. Round7 is
    // present because the data gives it in full.
    EXPECT_EQ(heard, (Names{"Beat", "Chime", "Dong", "Ping", "Pong", "Ring", "Round7", "Tick", "Tock"}));
    // Ring is sent through answer, Chime through peals, Beat by TickEvent, Ping through Shout, and
    // Round7 by the head Round. Nothing does so for these three.
    EXPECT_EQ(names.Unsent(), (Names{"Dong", "Knell...", "Pong"}));
}

TEST(EventNames, EveryNameHeardIsSentByTheProgramOrItsData)
{
    EventNames names;
    // The folders are relative, so the test has to run from the directory that holds them; a
    // missing one makes the directory iterator throw.
    names.ReadCode({"Engine/Code", "Game/Code", "Platform"});
    names.ReadData("Assets");
    // The reading itself: names of each way of listening and sending are found.
    for (const char* name : {"TurnStart", "AttackResolved", "WindowFocused", "CardDeath"})
        EXPECT_TRUE(names.heard.count(name)) << name;
    for (const char* name : {"TurnStart", "PlayAnimation", "EndPlayerTurn", "CombatEnded"})
        EXPECT_TRUE(names.IsSent(name)) << name;
    EXPECT_TRUE(names.IsSent("FinishedCombat2"));
    // These two show that fields were traced to their data keys. If that tracing broke, ReadData
    // would add nothing and the comparison below would rest on the code alone.
    EXPECT_TRUE(names.heardKeys.count("moveEvent"));
    EXPECT_TRUE(names.sentKeys.count("EventName"));

    for (const std::string& name : names.Unsent())
        if (!kUnsent.count(name))
        {
            // For a built name, removing the three dots gives back the head, under which the file
            // that listens is stored.
            const auto built = names.heardHeads.find(name.substr(0, name.size() - 3));
            const std::string where = names.heard.count(name) ? names.heard.at(name)
                                      : built != names.heardHeads.end() ? built->second
                                                                        : std::string();
            ADD_FAILURE() << "\"" << name << "\" is heard (" << where << ") but nothing sends it";
        }
    // Checks the list from the other side, so that it can't go stale. Entries must be full names:
    // a head with its dots is not in heard and would fail the first check.
    for (const auto& [name, why] : kUnsent)
    {
        EXPECT_TRUE(names.heard.count(name)) << "\"" << name << "\" is no longer heard; drop it from the list";
        EXPECT_FALSE(names.IsSent(name)) << "\"" << name << "\" is sent now; drop it from the list";
    }
}
