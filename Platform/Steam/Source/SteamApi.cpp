/*
 * Keeps achievements in a map loaded from a JSON file and passes queued callbacks to registered
 * receivers. SteamAPI_Init picks a folder, creates the one stats object and reads the file;
 * RequestCurrentStats then opens the gate for getting, setting and storing. Changes stay in memory
 * until StoreStats writes the whole map out again. Results are not delivered at once: Post copies
 * them into a queue that SteamAPI_RunCallbacks empties. The queue, the receiver list and the
 * settings are plain globals without locks, so callers must use them from one thread at a time.
 */
#include "SteamApi.h"

#include <rapidjson/document.h>
#include <rapidjson/error/en.h>
#include <rapidjson/prettywriter.h>
#include <rapidjson/stringbuffer.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <deque>
#include <fcntl.h>
#include <fstream>
#include <map>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

namespace
{

constexpr std::size_t kNameMax = 128;
// Far above what any set of achievements takes; a larger file is taken as corrupt.
constexpr std::uintmax_t kFileMax = 1 << 20;

SteamAPIWarningMessageHook_t warningHook = nullptr;

// The hook gets a pointer into text, which is good only during the call, so a hook that keeps the
// message must copy it. Without a hook, severity 0 notes are dropped and only warnings are
// printed.
void Tell(int severity, const std::string& text)
{
    if (warningHook)
        warningHook(severity, text.c_str());
    else if (severity >= 1)
        std::fprintf(stderr, "steam: %s\n", text.c_str());
}

// Reads errno, so it has to be called before any other library call that could change it.
std::string Errno()
{
    return std::strerror(errno);
}

// A callback waiting for delivery: the id selects the receivers, and the bytes are a private copy
// of the struct they will see.
struct Posted
{
    int id;
    std::vector<unsigned char> data;
};

// Function-local, so they outlive any callback member of a static object registered before them.
std::vector<CCallbackBase*>& Registered()
{
    static std::vector<CCallbackBase*> list;
    return list;
}

std::deque<Posted>& Queue()
{
    static std::deque<Posted> list;
    return list;
}

// Copied from the caller's list; while it is empty, Valid checks only the length of a name.
std::vector<std::string> defined;
bool refuseStatsRequests = false;

// Copies size raw bytes, so the caller's struct may be a local that dies right after the call.
// This suits only plain structs, since no copy constructor runs.
void Post(int id, const void* data, std::size_t size)
{
    const unsigned char* bytes = static_cast<const unsigned char*>(data);
    Queue().push_back(Posted{id, std::vector<unsigned char>(bytes, bytes + size)});
}

// Makes each missing folder of the path.
bool MakeFolders(const std::string& path, std::string& problem)
{
    // Starts at 1 to skip the root slash and runs to size() so that the last part is made too. For
    // "/a/b", at = 2 gives "/a" and at = 4 gives "/a/b".
    for (std::size_t at = 1; at <= path.size(); ++at)
    {
        if (at != path.size() && path[at] != '/')
            continue;
        std::string part = path.substr(0, at);
        struct stat info;
        if (stat(part.c_str(), &info) == 0)
        {
            if (!S_ISDIR(info.st_mode))
            {
                problem = "'" + part + "' is not a folder";
                return false;
            }
            continue;
        }
        // EEXIST is accepted because another process may make the folder between the stat and this
        // call.
        if (mkdir(part.c_str(), 0700) != 0 && errno != EEXIST)
        {
            problem = "cannot make '" + part + "': " + Errno();
            return false;
        }
    }
    return true;
}

// Whether a file can be made in the folder: the permission bits alone say nothing to root.
bool CanWriteIn(const std::string& folder, std::string& problem)
{
    std::string probe = folder + "/.probe-XXXXXX";
    // mkstemp fills in the X's within the string itself, so probe then holds the real name that
    // unlink needs.
    int fd = mkstemp(probe.data());
    if (fd < 0)
    {
        problem = "cannot write in '" + folder + "': " + Errno();
        return false;
    }
    close(fd);
    unlink(probe.c_str());
    return true;
}

// Whether the folder exists and takes files, or could be made: its nearest existing ancestor takes folders.
// Nothing is made until the first store.
bool CouldKeepFilesIn(const std::string& folder, std::string& problem)
{
    std::string existing = folder;
    struct stat info;
    // Climbs only while the path is missing. Other errors, such as no permission or a plain file
    // in the middle of the path, end the search with a problem.
    while (stat(existing.c_str(), &info) != 0)
    {
        if (errno != ENOENT)
        {
            problem = "cannot reach '" + existing + "': " + Errno();
            return false;
        }
        // Drops the last part but keeps at least one character, so "/a" becomes "/" and not an
        // empty string. The path must be absolute: without a slash it would never get shorter.
        existing = existing.substr(0, std::max<std::size_t>(existing.find_last_of('/'), 1));
    }
    if (!S_ISDIR(info.st_mode))
    {
        problem = "'" + existing + "' is not a folder";
        return false;
    }
    return CanWriteIn(existing, problem);
}

struct Achievement
{
    bool achieved = false;
    // Seconds as given by std::time when the achievement was first set.
    std::int64_t unlockTime = 0;
};

class LocalUserStats final : public ISteamUserStats
{
public:
    std::string file;
    std::map<std::string, Achievement> achievements;
    // Set by RequestCurrentStats and never reset in this object; until then getting, setting,
    // clearing and storing all fail.
    bool received = false;

    // Replaces the map with the file's contents. Any problem leaves the map empty, so the game
    // starts without achievements instead of failing.
    void Read()
    {
        achievements.clear();
        std::ifstream in(file, std::ios::binary);
        if (!in)
        {
            // A missing file is the normal first run and passes silently; any other open error
            // moves the file out of the way.
            if (errno != ENOENT)
                SetAside("cannot be read (" + Errno() + ")");
            return;
        }
        struct stat info;
        // Checked before the contents are read into memory, so an oversized file costs nothing
        // more than the stat.
        if (stat(file.c_str(), &info) == 0 && static_cast<std::uintmax_t>(info.st_size) > kFileMax)
        {
            SetAside("is larger than " + std::to_string(kFileMax) + " bytes");
            return;
        }
        std::ostringstream text;
        text << in.rdbuf();
        rapidjson::Document document;
        // Iterative: no nesting depth can exhaust the stack.
        document.Parse<rapidjson::kParseIterativeFlag>(text.str().c_str());
        std::string problem;
        if (document.HasParseError())
            problem = std::string("is not JSON (") + rapidjson::GetParseError_En(document.GetParseError()) +
                      " at byte " + std::to_string(document.GetErrorOffset()) + ")";
        else if (!document.IsObject() || !document.HasMember("Achievements") || !document["Achievements"].IsObject())
            problem = "holds no \"Achievements\" object";
        else
            for (auto& member : document["Achievements"].GetObject())
            {
                const rapidjson::Value& entry = member.value;
                // The type is tested before HasMember, which may only be called on an object.
                // IsInt64 also turns down times with a fraction or beyond 64 bits.
                if (!entry.IsObject() || !entry.HasMember("achieved") || !entry["achieved"].IsBool() ||
                    !entry.HasMember("unlockTime") || !entry["unlockTime"].IsInt64())
                {
                    problem = "has a bad entry \"" + std::string(member.name.GetString()) + "\"";
                    break;
                }
                // If a name occurs twice in the file, the later entry wins.
                achievements[member.name.GetString()] =
                    Achievement{entry["achieved"].GetBool(), entry["unlockTime"].GetInt64()};
            }
        if (!problem.empty())
        {
            // Drops the entries taken before the bad one, so a damaged file is never half used.
            achievements.clear();
            SetAside(problem);
        }
    }

    // A file that cannot be used is kept beside the new one rather than overwritten by it, under a
    // name of its own: ".bad", else the first free ".bad.N".
    void SetAside(const std::string& problem)
    {
        std::string kept = file + ".bad";
        struct stat info;
        // A free name is needed because rename would replace an existing file. lstat also counts a
        // dangling link as taken. With ".bad" and ".bad.1" present, the loop ends at ".bad.2".
        for (int n = 1; lstat(kept.c_str(), &info) == 0; ++n)
            kept = file + ".bad." + std::to_string(n);
        std::string where = std::rename(file.c_str(), kept.c_str()) == 0 ? "; it is kept as '" + kept + "'"
                                                                         : "; it could not be set aside";
        Tell(1, "the achievements file '" + file + "' " + problem + ": starting without achievements" + where);
    }

    // Null and empty names are ruled out before strlen runs. The length is in bytes, not
    // characters: 128 passes and 129 fails.
    bool Valid(const char* name) const
    {
        if (!name || !*name || std::strlen(name) > kNameMax)
            return false;
        return defined.empty() || std::find(defined.begin(), defined.end(), name) != defined.end();
    }

    bool RequestCurrentStats() override
    {
        if (refuseStatsRequests)
            return false;
        received = true;
        UserStatsReceived_t posted{0, k_EResultOK};
        Post(UserStatsReceived_t::k_iCallback, &posted, sizeof posted);
        return true;
    }

    bool GetAchievement(const char* name, bool* achieved) override
    {
        // Cleared before the checks, so a caller that ignores a false return still reads "not
        // achieved".
        if (achieved)
            *achieved = false;
        if (!received || !Valid(name) || !achieved)
            return false;
        auto it = achievements.find(name);
        *achieved = it != achievements.end() && it->second.achieved;
        // True means the name was acceptable, not that it is unlocked; a valid name with no entry
        // gives true with *achieved false.
        return true;
    }

    bool SetAchievement(const char* name) override
    {
        if (!received || !Valid(name))
            return false;
        Achievement& entry = achievements[name];
        // Setting an achievement again keeps its first unlock time.
        if (!entry.achieved)
            entry = Achievement{true, static_cast<std::int64_t>(std::time(nullptr))};
        return true;
    }

    bool ClearAchievement(const char* name) override
    {
        if (!received || !Valid(name))
            return false;
        // Removes the whole entry, unlock time included; clearing one that was not set still
        // succeeds.
        achievements.erase(name);
        return true;
    }

    bool StoreStats() override
    {
        // Nothing is written before the stats are received, but the callback below is posted
        // either way, with the failure result.
        bool stored = received && Write();
        UserStatsStored_t posted{0, stored ? k_EResultOK : k_EResultFail};
        Post(UserStatsStored_t::k_iCallback, &posted, sizeof posted);
        return stored;
    }

    // Writes the whole map, not just the changes. From the temporary file on, problem doubles as
    // the failure flag: each later step runs only while it is empty.
    bool Write()
    {
        rapidjson::StringBuffer text;
        rapidjson::PrettyWriter<rapidjson::StringBuffer> writer(text);
        writer.StartObject();
        writer.Key("Achievements");
        writer.StartObject();
        for (auto& [name, entry] : achievements)
        {
            writer.Key(name.c_str(), static_cast<rapidjson::SizeType>(name.size()));
            writer.StartObject();
            writer.Key("achieved");
            writer.Bool(entry.achieved);
            writer.Key("unlockTime");
            writer.Int64(entry.unlockTime);
            writer.EndObject();
        }
        writer.EndObject();
        writer.EndObject();
        std::string content = std::string(text.GetString(), text.GetSize()) + "\n";

        std::string folder = file.substr(0, file.find_last_of('/'));
        std::string problem;
        if (!MakeFolders(folder, problem))
        {
            Tell(1, "cannot store achievements: " + problem);
            return false;
        }
        // Written whole and synced before it takes the old file's place.
        std::string temporary = file + ".tmp-XXXXXX";
        // Made beside the target because rename can replace a file in one step only within a
        // single file system.
        int fd = mkstemp(temporary.data());
        if (fd < 0)
        {
            Tell(1, "cannot store achievements: cannot make '" + temporary + "': " + Errno());
            return false;
        }
        bool written = true;
        // write may take only part of the data: if 60 of 100 bytes go through, the next round
        // sends the other 40 from offset 60. An interrupted call is retried, and a result of 0
        // counts as failure so that the loop cannot spin.
        for (std::size_t done = 0; written && done < content.size();)
        {
            ssize_t n = ::write(fd, content.data() + done, content.size() - done);
            if (n < 0 && errno == EINTR)
                continue;
            written = n > 0;
            done += written ? static_cast<std::size_t>(n) : 0;
        }
        // The message is built before close and unlink, which could change errno.
        if (!written)
            problem = "cannot write '" + temporary + "': " + Errno();
        if (written && fsync(fd) != 0)
            problem = "cannot sync '" + temporary + "': " + Errno();
        close(fd);
        if (problem.empty() && std::rename(temporary.c_str(), file.c_str()) != 0)
            problem = "cannot replace '" + file + "': " + Errno();
        if (!problem.empty())
        {
            unlink(temporary.c_str());
            Tell(1, "cannot store achievements: " + problem);
            return false;
        }
        // Syncing the folder makes the rename itself last through a power loss. Its result is
        // ignored because the new file is already in place.
        if (int dir = open(folder.c_str(), O_RDONLY | O_DIRECTORY); dir >= 0)
        {
            fsync(dir);
            close(dir);
        }
        return true;
    }
};

// Null while there is no usable store. SteamAPI_Init creates the object and SteamAPI_Shutdown
// deletes it.
LocalUserStats* stats = nullptr;

// $XDG_DATA_HOME when it is an absolute path, else ~/.local/share; empty when neither is known.
std::string DataHome()
{
    const char* xdg = std::getenv("XDG_DATA_HOME");
    if (xdg && xdg[0] == '/')
        return xdg;
    const char* home = std::getenv("HOME");
    if (home && home[0] == '/')
        return std::string(home) + "/.local/share";
    return "";
}

} // namespace

void SteamAPI_RegisterCallback(CCallbackBase* callback, int iCallback)
{
    if (!callback)
        return;
    callback->m_iCallback = iCallback;
    // The flag keeps a callback from entering the list twice, which would run it twice for each
    // post.
    if (!callback->IsRegistered())
        Registered().push_back(callback);
    callback->m_nCallbackFlags |= CCallbackBase::k_ECallbackFlagsRegistered;
}

void SteamAPI_UnregisterCallback(CCallbackBase* callback)
{
    if (!callback)
        return;
    std::vector<CCallbackBase*>& registered = Registered();
    registered.erase(std::remove(registered.begin(), registered.end(), callback), registered.end());
    callback->m_nCallbackFlags &= static_cast<std::uint8_t>(~CCallbackBase::k_ECallbackFlagsRegistered);
}

void SteamAPI_RunCallbacks()
{
    // Only what was posted before this call; a callback may post or unregister while it runs.
    std::deque<Posted>& queue = Queue();
    std::vector<CCallbackBase*>& registered = Registered();
    std::size_t count = queue.size();
    for (std::size_t i = 0; i < count && !queue.empty(); ++i)
    {
        // Moved out of the queue before delivery, so the data stays alive even if a receiver posts
        // more or shuts the API down, which clears the queue.
        Posted posted = std::move(queue.front());
        queue.pop_front();
        // Iterates over a copy, since receivers may change the real list. Each pointer is looked
        // up in that list before it is used, so one unregistered and destroyed by an earlier
        // receiver is skipped without being touched.
        std::vector<CCallbackBase*> receivers = registered;
        for (CCallbackBase* receiver : receivers)
            if (std::find(registered.begin(), registered.end(), receiver) != registered.end() &&
                receiver->GetICallback() == posted.id)
                receiver->Run(posted.data.data());
    }
}

bool SteamAPI_Init()
{
    // A second call keeps the current object and does not read the file again, so unstored changes
    // survive.
    if (stats)
        return true;
    std::string home = DataHome();
    if (home.empty())
    {
        Tell(0, "no data folder (XDG_DATA_HOME and HOME are unset): achievements are off");
        return false;
    }
    std::string folder = home + "/Quennary";
    std::string problem;
    if (!CouldKeepFilesIn(folder, problem))
    {
        Tell(0, "achievements are off: " + problem);
        return false;
    }
    stats = new LocalUserStats();
    stats->file = folder + "/achievements.json";
    // Needs the path set on the line before, and runs before the object can be reached through
    // SteamUserStats.
    stats->Read();
    return true;
}

void SteamAPI_Shutdown()
{
    // Pointers obtained earlier from SteamUserStats dangle after this. Registered callbacks, the
    // hook, the defined names and the refusal setting stay as they were.
    delete stats;
    stats = nullptr;
    Queue().clear();
}

ISteamUserStats* SteamUserStats()
{
    return stats;
}

void SteamLocal_SetWarningMessageHook(SteamAPIWarningMessageHook_t hook)
{
    warningHook = hook;
}

void SteamLocal_QueueCallback(int iCallback, const void* data, std::size_t size)
{
    Post(iCallback, data, size);
}

void SteamLocal_QueueOverlayActivated(bool active)
{
    GameOverlayActivated_t posted{static_cast<std::uint8_t>(active ? 1 : 0), true, 0};
    Post(GameOverlayActivated_t::k_iCallback, &posted, sizeof posted);
}

void SteamLocal_RefuseStatsRequests(bool refuse)
{
    // Affects only later requests; stats already received stay usable.
    refuseStatsRequests = refuse;
}

void SteamLocal_DefineAchievements(const std::vector<std::string>& names)
{
    // Entries already in the map but outside the new list stay there and are still stored, though
    // GetAchievement no longer accepts their names.
    defined = names;
}

std::string SteamLocal_StorePath()
{
    // The file itself may not exist yet, since it is first made by a store.
    return stats ? stats->file : std::string();
}
