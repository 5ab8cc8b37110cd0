/*
 * Turns a JSON bank file into the plain bus and event lists of BankData. ReadBankFile loads the
 * whole file, parses it with a depth limit, finds the object named after the file and hands each
 * event to a Reader. The Reader's methods check one kind of value each and return false at the
 * first problem, which stops the callers above them in turn; the kept message is reported once at
 * the end. Optional members that are absent leave the output's default untouched, so defaults must
 * be in place before a read.
 */
#include "Internal.h"

#include "JsonDepthLimit.h"

#include <rapidjson/document.h>
#include <rapidjson/error/en.h>

#include <fstream>
#include <set>
#include <sstream>
#include <sys/stat.h>

namespace FmodLocal
{

namespace
{

using rapidjson::Value;

// No bank nests nearly this deep; a deeper file is refused before its tree is built.
constexpr int kMaxDepth = 1000;

// Collects the first problem of a bank file, said with where it is.
struct Reader
{
    std::string file;
    // Empty until the first Fail; later failures do not replace it.
    std::string problem;

    // Returns false so that a check can record its message and give up in one return statement. A
    // bad volume in the fourth event reads: bank 'Data/Music.json': event 3 ("event:/Theme")
    // "volume" must be a non-negative number.
    bool Fail(const std::string& where, const std::string& what)
    {
        if (problem.empty())
            problem = "bank '" + file + "': " + where + what;
        return false;
    }

    // Refuses members outside the list, so a misspelt optional one such as "fadeout" is reported
    // instead of silently leaving the default. A new member has to be added to the caller's list
    // as well as read. The object must already be known to be a JSON object.
    bool Known(const Value& object, const std::string& where, std::initializer_list<const char*> keys)
    {
        for (auto& member : object.GetObject())
        {
            bool known = false;
            for (const char* key : keys)
                known = known || std::string(member.name.GetString()) == key;
            if (!known)
                return Fail(where, "unknown member \"" + std::string(member.name.GetString()) + "\"");
        }
        return true;
    }

    bool String(const Value& object, const char* key, const std::string& where, std::string& out, bool required)
    {
        auto it = object.FindMember(key);
        // An absent optional member succeeds with out unchanged; an absent required one yields the
        // false of Fail.
        if (it == object.MemberEnd())
            return !required || Fail(where, "\"" + std::string(key) + "\" is missing");
        if (!it->value.IsString() || it->value.GetStringLength() == 0)
            return Fail(where, "\"" + std::string(key) + "\" must be a non-empty string");
        out = it->value.GetString();
        return true;
    }

    bool Bool(const Value& object, const char* key, const std::string& where, bool& out)
    {
        auto it = object.FindMember(key);
        if (it == object.MemberEnd())
            return true;
        if (!it->value.IsBool())
            return Fail(where, "\"" + std::string(key) + "\" must be true or false");
        out = it->value.GetBool();
        return true;
    }

    bool Number(const Value& object, const char* key, const std::string& where, float& out, bool nonNegative)
    {
        auto it = object.FindMember(key);
        if (it == object.MemberEnd())
            return true;
        // The type is tested first because RapidJSON's GetDouble asserts on a value that is not a
        // number.
        if (!it->value.IsNumber() || (nonNegative && it->value.GetDouble() < 0.0))
            return Fail(where,
                        "\"" + std::string(key) + "\" must be a" + (nonNegative ? " non-negative" : "") + " number");
        out = static_cast<float>(it->value.GetDouble());
        return true;
    }

    // [at minimum, at maximum], both non-negative.
    bool Pair(const Value& object, const char* key, const std::string& where, float& low, float& high)
    {
        auto it = object.FindMember(key);
        if (it == object.MemberEnd())
            return true;
        const Value& pair = it->value;
        // The size test has to come before the elements are indexed, and each type test before its
        // GetDouble.
        if (!pair.IsArray() || pair.Size() != 2 || !pair[0].IsNumber() || !pair[1].IsNumber() ||
            pair[0].GetDouble() < 0.0 || pair[1].GetDouble() < 0.0)
            return Fail(where,
                        "\"" + std::string(key) + "\" must be two non-negative numbers [at minimum, at maximum]");
        low = static_cast<float>(pair[0].GetDouble());
        high = static_cast<float>(pair[1].GetDouble());
        return true;
    }

    bool Parameter(const Value& value, const std::string& where, ParameterDecl& out)
    {
        if (!value.IsObject())
            return Fail(where, "must be an object");
        if (!Known(value, where, {"name", "minimum", "maximum", "default", "seekSpeed", "volume", "pitch"}))
            return false;
        // An absent "default" therefore means 0, and it must still pass the range check below: a
        // minimum of 1 and a maximum of 5 without a default is refused, since 0 is below 1.
        out.initial = 0.0f;
        if (!String(value, "name", where, out.name, true) || !Number(value, "minimum", where, out.minimum, false) ||
            !Number(value, "maximum", where, out.maximum, false) ||
            !Number(value, "default", where, out.initial, false) ||
            !Number(value, "seekSpeed", where, out.seekSpeed, true) ||
            !Pair(value, "volume", where, out.volumeAtMinimum, out.volumeAtMaximum) ||
            !Pair(value, "pitch", where, out.pitchAtMinimum, out.pitchAtMaximum))
            return false;
        // Checked before the default, so an inverted range gets its own message. Equal bounds pass
        // and allow just that one value.
        if (out.maximum < out.minimum)
            return Fail(where, "\"maximum\" is below \"minimum\"");
        if (out.initial < out.minimum || out.initial > out.maximum)
            return Fail(where, "\"default\" lies outside [minimum, maximum]");
        return true;
    }

    bool Event(const Value& value, const std::string& where, EventEntry& out)
    {
        if (!value.IsObject())
            return Fail(where, "must be an object");
        if (!Known(value, where, {"path", "sound", "bus", "loop", "stream", "volume", "fadeOut", "parameters"}))
            return false;
        // Stays when "bus" is absent, because String leaves its output alone then.
        out.bus = "bus:/";
        if (!String(value, "path", where, out.path, true))
            return false;
        // The path is read before the other members so that their messages can name the event as
        // well as its index.
        std::string named = where + "(\"" + out.path + "\") ";
        // rfind with position 0 can match only at the very start, which makes it a prefix test.
        if (out.path.rfind("event:/", 0) != 0)
            return Fail(named, "\"path\" must begin with \"event:/\"");
        if (!String(value, "sound", named, out.sound, true) || !String(value, "bus", named, out.bus, false) ||
            !Bool(value, "loop", named, out.loop) || !Bool(value, "stream", named, out.stream) ||
            !Number(value, "volume", named, out.volume, true) || !Number(value, "fadeOut", named, out.fadeOut, true))
            return false;
        auto parameters = value.FindMember("parameters");
        if (parameters == value.MemberEnd())
            return true;
        if (!parameters->value.IsArray())
            return Fail(named, "\"parameters\" must be an array");
        // Lives for one event, so different events may use the same parameter name.
        std::set<std::string> names;
        for (rapidjson::SizeType i = 0; i < parameters->value.Size(); ++i)
        {
            // Fresh for each element, so values from one parameter cannot carry over into the next
            // where members are absent.
            ParameterDecl parameter;
            if (!Parameter(parameters->value[i], named + "parameter " + std::to_string(i) + ": ", parameter))
                return false;
            if (!names.insert(parameter.name).second)
                return Fail(named, "parameter \"" + parameter.name + "\" is declared twice");
            out.parameters.push_back(parameter);
        }
        return true;
    }
};

// The name a bank's top-level member must have: its file name without folder and last extension.
std::string BankName(const std::string& file)
{
    // Without a slash find_last_of gives npos, and npos + 1 wraps to 0, which keeps the whole
    // string. "Audio/Main.v2.json" gives "Main.v2". Backslashes do not count as separators here;
    // FilePath converts them.
    std::string name = file.substr(file.find_last_of('/') + 1);
    std::size_t dot = name.find_last_of('.');
    return dot == std::string::npos ? name : name.substr(0, dot);
}

} // namespace

// Appends to data as it reads, so after FMOD_ERR_FORMAT it may hold the entries that came before
// the problem, and even the failed event itself. Use data only when the result is FMOD_OK.
FMOD_RESULT ReadBankFile(const std::string& file, BankData& data)
{
    struct stat info;
    // A directory can exist under the name too, so existence alone is not enough.
    if (stat(file.c_str(), &info) != 0 || !S_ISREG(info.st_mode))
    {
        Report(FMOD_DEBUG_LEVEL_ERROR, "Studio::System::loadBankFile", "cannot find the bank file '" + file + "'");
        return FMOD_ERR_FILE_NOTFOUND;
    }
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    // Catches a file that exists but could not be opened; an empty file passes this test and is
    // left to the parser.
    if (!in)
    {
        Report(FMOD_DEBUG_LEVEL_ERROR, "Studio::System::loadBankFile", "cannot read the bank file '" + file + "'");
        return FMOD_ERR_FILE_BAD;
    }
    rapidjson::Document document;
    const std::string body = text.str();
    const HalvernJson::LimitedParse parse =
        HalvernJson::ParseLimited<rapidjson::kParseCommentsFlag>(document, body.c_str(), kMaxDepth);
    Reader reader{file, {}};
    std::string name = BankName(file);
    // The tests run from the outermost problem inwards. The last one must hold before
    // document[name] below, because RapidJSON asserts on a member that is absent.
    bool good = true;
    if (parse.tooDeep)
        good = reader.Fail("", "nested more than " + std::to_string(kMaxDepth) + " levels deep (at byte " +
                                   std::to_string(parse.result.Offset()) + ")");
    else if (parse.result.IsError())
        good = reader.Fail("", std::string("not JSON (") + rapidjson::GetParseError_En(parse.result.Code()) +
                                   " at byte " + std::to_string(parse.result.Offset()) + ")");
    else if (!document.IsObject() || !document.HasMember(name.c_str()) || !document[name.c_str()].IsObject())
        good = reader.Fail("", "the top-level object must hold an object named \"" + name + "\"");
    if (good)
    {
        const Value& bank = document[name.c_str()];
        good = reader.Known(bank, "", {"buses", "events"});
        auto buses = bank.FindMember("buses");
        if (good && buses != bank.MemberEnd())
        {
            if (!buses->value.IsArray())
                good = reader.Fail("", "\"buses\" must be an array of bus paths");
            // good comes first in the condition, so Size is not called on a value that was just
            // found not to be an array.
            for (rapidjson::SizeType i = 0; good && i < buses->value.Size(); ++i)
            {
                const Value& bus = buses->value[i];
                if (!bus.IsString() || std::string(bus.GetString()).rfind("bus:/", 0) != 0)
                    good = reader.Fail("bus " + std::to_string(i) + ": ", "must be a path beginning with \"bus:/\"");
                else
                    data.buses.push_back(bus.GetString());
            }
        }
        auto events = bank.FindMember("events");
        if (good && events != bank.MemberEnd())
        {
            if (!events->value.IsArray())
                good = reader.Fail("", "\"events\" must be an array");
            for (rapidjson::SizeType i = 0; good && i < events->value.Size(); ++i)
            {
                EventEntry entry;
                good = reader.Event(events->value[i], "event " + std::to_string(i) + " ", entry);
                data.events.push_back(entry);
            }
        }
    }
    if (!good)
    {
        // problem is filled here, since each path that clears good goes through Fail.
        Report(FMOD_DEBUG_LEVEL_ERROR, "Studio::System::loadBankFile", reader.problem);
        return FMOD_ERR_FORMAT;
    }
    return FMOD_OK;
}

} // namespace FmodLocal
