/*
 * Turns the text of a skeleton JSON export into a runtime skeleton data object, behind a C
 * interface that reports trouble through message pointers instead of exceptions. The text is
 * parsed into a document tree, then walked section by section in an order where each name refers
 * to something already read. One short-lived reader per call holds the half-built data, the linked
 * meshes still waiting for a parent, and notes on content that is passed over. A failure anywhere
 * throws up to one catching function, which returns null with an error; otherwise the notes become
 * a warning and the caller receives the data.
 */
#include "Internal.h"

#include "JsonDepthLimit.h"

#include <rapidjson/document.h>
#include <rapidjson/error/en.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <map>
#include <tuple>

using namespace SpineLocal;

namespace
{

using Value = rapidjson::Value;

// The C struct's error and warning pointers point into the two strings here, so a message lasts
// until the next read changes them or the object is disposed. The atlas is borrowed.
struct JsonImpl : spSkeletonJson
{
    spAtlas* atlas = nullptr;
    std::string errorText, warningText;
};

// Adds the quotes without escaping, so a name that itself holds a quote shows up unchanged in the
// message.
std::string Quoted(std::string_view text)
{
    return "\"" + std::string(text) + "\"";
}

// No export nests nearly this deep; a deeper file is refused before its tree is built.
constexpr int kMaxDepth = 1000;

// A linked mesh waits for every skin to be read before it finds its parent.
struct LinkedMesh
{
    // Not owned here: ReadAttachment hands the mesh on to the skin and leaves this pointer behind
    // so that the geometry can be filled in later.
    MeshImpl* mesh;
    // The context is kept because the failure may come long after the mesh was read, when its
    // place in the file is no longer at hand. Skin and parent are names as the file gives them,
    // not yet looked up.
    std::string context, skin, parent;
    int slotIndex;
    // Decides in ResolveLinkedMeshes whether deform timelines of the parent also move this mesh.
    bool inheritDeform;
};

// Good for a single Read: the lists of waiting meshes, skipped attachments and notes build up
// during it, and the finished data is moved out at its end. Warning is asked for afterwards, once
// the notes are complete.
class Reader
{
public:
    // The file name serves the messages alone; nothing is opened here.
    Reader(const std::string& file, float scale, spAtlas* atlas) : file(file), scale(scale), atlas(atlas) {}

    // The order of the sections is a requirement, not a habit: slots look up bones, constraints
    // look up bones, skins look up all three, and animations look up those as well as skins and
    // events. The file's own member order does not matter, as each section is fetched by its key.
    std::unique_ptr<SkeletonDataImpl> Read(std::string_view text)
    {
        rapidjson::Document document;
        const HalvernJson::LimitedParse parse = HalvernJson::ParseLimited(document, text, kMaxDepth);
        // Asked before the general parse error so that a depth refusal gets its own message
        // instead of a syntax error with a position.
        if (parse.tooDeep)
            Fail("the JSON nests more than " + std::to_string(kMaxDepth) + " levels deep");
        if (parse.result.IsError())
        {
            // Kept within the text, since the count and search below use it as a position. Line
            // numbers start at 1, so the newlines ahead of the offset are counted and one is
            // added.
            std::size_t offset = std::min(parse.result.Offset(), text.size());
            std::size_t line = 1 + static_cast<std::size_t>(std::count(text.begin(), text.begin() + offset, '\n'));
            // The search starts one character before the offset, so an error located on a newline
            // still belongs to the line that this newline ends.
            std::size_t lineStart = text.rfind('\n', offset == 0 ? 0 : offset - 1);
            // The newline before the line counts as column 0. For an error at offset 4 with a
            // newline at offset 1, the line is 2 and the column is 4 - 1 = 3. On the first line
            // there is no such newline, so the column is offset + 1.
            std::size_t column = lineStart == std::string_view::npos || offset == 0 ? offset + 1 : offset - lineStart;
            Fail("JSON syntax error at line " + std::to_string(line) + ", column " + std::to_string(column) + ": " +
                 rapidjson::GetParseError_En(parse.result.Code()));
        }
        if (!document.IsObject())
            Fail("the skeleton file holds no JSON object");
        data = std::make_unique<SkeletonDataImpl>();
        // These stay at zero when the file has no "skeleton" member, which is allowed.
        data->x = data->y = data->width = data->height = 0;

        if (const Value* skeleton = Member(document, "skeleton", "skeleton"))
        {
            data->hashText = String(*skeleton, "hash", "", "skeleton");
            data->versionText = String(*skeleton, "spine", "", "skeleton");
            data->x = Number(*skeleton, "x", 0, "skeleton") * scale;
            data->y = Number(*skeleton, "y", 0, "skeleton") * scale;
            data->width = Number(*skeleton, "width", 0, "skeleton") * scale;
            data->height = Number(*skeleton, "height", 0, "skeleton") * scale;
            // Compares only the start of the text, so any version beginning with 3.8 passes
            // quietly. Another version is noted and reading goes on; a file that states no version
            // gets no note.
            if (!data->versionText.empty() && data->versionText.rfind("3.8", 0) != 0)
                Note("made with Spine " + data->versionText + ", not 3.8", {});
        }
        // Bones come first because the slots, constraints and skins below turn bone names into
        // pointers or indices into this list.
        ReadBones(document);
        ReadSlots(document);
        ReadIk(document);
        // These constraints are not built, only noted by name. The list must still be an array,
        // but an item that is not an object merely adds the heading without a name.
        for (const char* kind : {"transform", "path"})
            if (const Value* list = Member(document, kind, kind))
            {
                if (!list->IsArray())
                    Fail(Quoted(kind) + " is not an array");
                for (const Value& item : list->GetArray())
                    Note(std::string(kind) + " constraints", item.IsObject() ? String(item, "name", "", kind) : "");
            }
        if (const Value* skins = Member(document, "skins", "skins"))
            ReadSkins(*skins);
        // ResolveLinkedMeshes and ReadDeform find skins through spSkeletonData_findSkin on the
        // data object and not through skinList, so the skins are published before either runs.
        data->Publish();
        // Has to precede the animations: a linked mesh holds no vertices until now, and ReadDeform
        // measures its keys against the vertex count of the mesh.
        ResolveLinkedMeshes();
        // Read ahead of the animations because event keys look up their event by name and take
        // missing values from it.
        if (const Value* events = Member(document, "events", "events"))
            ReadEvents(*events);
        data->Publish();
        if (const Value* animations = Member(document, "animations", "animations"))
        {
            if (!animations->IsObject())
                Fail("\"animations\" is not an object");
            for (auto& member : Obj(*animations, "animations"))
                ReadAnimation(member.name.GetString(), member.value);
        }
        data->Publish();
        // The explicit move is needed because data is a member and not a local. It leaves the
        // member empty, so nothing in this Reader may touch the data after this point.
        return std::move(data);
    }

    // What was read past, once, in the order met.
    std::string Warning() const
    {
        // An empty text tells the caller that there is nothing to warn about.
        if (notes.empty())
            return {};
        std::string text = file + ": read past what this runtime does not apply:";
        for (std::size_t k = 0; k < notes.size(); ++k)
        {
            // Headings are parted by semicolons and their names by commas, as in: path attachments
            // "a", "b"; transform constraints "c". A heading without names, such as the version
            // note, stands alone.
            text += (k ? "; " : " ") + notes[k].first;
            for (std::size_t n = 0; n < notes[k].second.size(); ++n)
                text += (n ? ", " : " ") + Quoted(notes[k].second[n]);
        }
        return text;
    }

private:
    // Marked noreturn so that functions such as Named and ReadAttachment can end in a call to it
    // without a return value. The exception is turned into the error text by the free function
    // Read further down.
    [[noreturn]] void Fail(const std::string& what) const { throw ReadError(file + ": " + what); }

    // Groups names under their heading. A name already listed is dropped, so noting the same thing
    // again, as ReadDeform does for skipped attachments, does not lengthen the warning. An empty
    // name records the heading alone.
    void Note(const std::string& what, const std::string& name)
    {
        auto found = std::find_if(notes.begin(), notes.end(), [&](const auto& n) { return n.first == what; });
        if (found == notes.end())
        {
            notes.push_back({what, {}});
            // Fetched anew because push_back may move the storage and leave the earlier iterator
            // invalid.
            found = notes.end() - 1;
        }
        if (!name.empty() && std::find(found->second.begin(), found->second.end(), name) == found->second.end())
            found->second.push_back(name);
    }

    // ---- Values; every failure names the item it belongs to

    Value::ConstObject Obj(const Value& value, const std::string& context) const
    {
        if (!value.IsObject())
            Fail(context + ": not a JSON object");
        return value.GetObject();
    }

    // Like Obj, returns a view into the parsed document, which has to outlive it.
    Value::ConstArray Elements(const Value& value, const std::string& context) const
    {
        if (!value.IsArray())
            Fail(context + ": not an array");
        return value.GetArray();
    }

    // Null means the key is absent; a key whose value is JSON null counts as present and is
    // returned. The check on the object itself is what lets the readers below be called on an
    // array element without testing it first.
    const Value* Member(const Value& object, const char* key, const std::string& context) const
    {
        if (!object.IsObject())
            Fail(context + ": not a JSON object");
        auto found = object.FindMember(key);
        return found == object.MemberEnd() ? nullptr : &found->value;
    }

    // A member of one JSON type, or the fallback when it is absent.
    template <class T, class Is, class Get>
    T Scalar(const Value& object, const char* key, T fallback, const std::string& context, Is is, Get get,
             const char* kind) const
    {
        // A member that is present with the wrong type fails instead of falling back, and that
        // includes JSON null. The type test and the getter come in as member pointers, so the
        // three typed readers share this one path.
        const Value* value = Member(object, key, context);
        if (!value)
            return fallback;
        if (!(value->*is)())
            Fail(context + ": " + Quoted(key) + " is not " + kind);
        return (value->*get)();
    }

    // Whole numbers are accepted too; GetFloat converts whichever kind of number was parsed.
    float Number(const Value& object, const char* key, float fallback, const std::string& context) const
    {
        return Scalar(object, key, fallback, context, &Value::IsNumber, &Value::GetFloat, "a number");
    }

    // Stricter than it looks: 3 passes, but 3.0 was parsed as a floating-point value and fails, as
    // does a number too large for an int.
    int Integer(const Value& object, const char* key, int fallback, const std::string& context) const
    {
        return Scalar(object, key, fallback, context, &Value::IsInt, &Value::GetInt, "a whole number");
    }

    bool Bool(const Value& object, const char* key, bool fallback, const std::string& context) const
    {
        return Scalar(object, key, fallback, context, &Value::IsBool, &Value::GetBool, "true or false");
    }

    // Unlike the number and bool readers, this one treats JSON null as absent and returns the
    // fallback. Other wrong types still fail.
    std::string String(const Value& object, const char* key, const std::string& fallback,
                       const std::string& context) const
    {
        const Value* value = Member(object, key, context);
        if (!value || value->IsNull())
            return fallback;
        if (!value->IsString())
            Fail(context + ": " + Quoted(key) + " is not a text");
        return std::string(value->GetString(), value->GetStringLength());
    }

    // JSON null and values of another type are reported as missing. An empty text is accepted.
    std::string Required(const Value& object, const char* key, const std::string& context) const
    {
        const Value* value = Member(object, key, context);
        if (!value || !value->IsString())
            Fail(context + ": " + Quoted(key) + " is missing");
        return value->GetString();
    }

    // The fallback covers an absent key only. A value that is not a text becomes an empty one
    // here, fails the length test and gets the same message as a malformed colour.
    spColor Color(const Value& object, const char* key, spColor fallback, const std::string& context) const
    {
        const Value* value = Member(object, key, context);
        if (!value)
            return fallback;
        std::string text = value->IsString() ? value->GetString() : "";
        bool good = text.size() == 8 || text.size() == 6;
        // Each character is checked before std::stoi runs, since that function would accept a sign
        // or leading space, stop at a bad digit in second place, and throw on a bad first one.
        for (char c : text)
            good = good && std::isxdigit(static_cast<unsigned char>(c));
        if (!good)
            Fail(context + ": " + Quoted(key) + " is not a colour RRGGBBAA");
        // Channel k covers the two digits from position 2k, and a channel past the end is opaque.
        // "FF8000" gives 255/255 = 1, 128/255 = about 0.502, 0, and for alpha 1 because 3 * 2 is
        // not below 6.
        auto channel = [&](int k) {
            return k * 2 < static_cast<int>(text.size()) ? std::stoi(text.substr(k * 2, 2), nullptr, 16) / 255.0f
                                                         : 1.0f;
        };
        return {channel(0), channel(1), channel(2), channel(3)};
    }

    // For arrays an item cannot do without: absence fails here, whereas List and Member let it
    // pass.
    const Value& Array(const Value& object, const char* key, const std::string& context) const
    {
        const Value* value = Member(object, key, context);
        if (!value || !value->IsArray())
            Fail(context + ": " + Quoted(key) + " is missing or not an array");
        return *value;
    }

    // The key must exist, but an empty array is fine and gives an empty result. One element that
    // is not a number fails the whole list.
    std::vector<float> Numbers(const Value& object, const char* key, const std::string& context) const
    {
        std::vector<float> numbers;
        for (const Value& v : Array(object, key, context).GetArray())
        {
            if (!v.IsNumber())
                Fail(context + ": " + Quoted(key) + " holds something that is not a number");
            numbers.push_back(v.GetFloat());
        }
        return numbers;
    }

    // A linear search for an exact match, returning the first hit or -1. The position it returns
    // doubles as the index stored in bones, slots and timelines, so these lists must keep their
    // order once filled.
    template <class T>
    int FindIndex(const std::vector<std::unique_ptr<T>>& list, std::string_view name) const
    {
        for (std::size_t k = 0; k < list.size(); ++k)
            if (list[k]->nameText == name)
                return static_cast<int>(k);
        return -1;
    }

    // Never returns a negative index, so callers convert the result to an unsigned position
    // without testing it. FindIndex is used directly where the message has to differ.
    int BoneIndex(const std::string& name, const std::string& context) const
    {
        int index = FindIndex(data->boneList, name);
        if (index < 0)
            Fail(context + ": bone " + Quoted(name) + " not found");
        return index;
    }

    // Gives the same guarantee for slots, which ReadSkinAttachments relies on when it indexes
    // bySlot.
    int SlotIndex(const std::string& name, const std::string& context) const
    {
        int index = FindIndex(data->slotList, name);
        if (index < 0)
            Fail(context + ": slot " + Quoted(name) + " not found");
        return index;
    }

    // The position in names becomes the enum value, so the list has to follow the enum's order
    // exactly. For a bone's "transform", "noScale" stands at position 3 and yields the enumerator
    // with value 3. A text not in the list fails.
    template <class E>
    E Named(const Value& object, const char* key, const std::vector<const char*>& names, E fallback,
            const std::string& context) const
    {
        // Tested separately so that only an absent key takes the fallback; JSON null comes out of
        // String as an empty text and then fails to match.
        if (!Member(object, key, context))
            return fallback;
        std::string text = String(object, key, "", context);
        for (std::size_t k = 0; k < names.size(); ++k)
            if (text == names[k])
                return static_cast<E>(k);
        Fail(context + ": " + Quoted(key) + " " + Quoted(text) + " is not known");
    }

    // For optional top-level sections: null tells the caller to skip the section, and anything
    // returned is certain to be an array.
    const Value* List(const Value& document, const char* key) const
    {
        const Value* list = Member(document, key, key);
        if (list && !list->IsArray())
            Fail(Quoted(key) + " is not an array");
        return list;
    }

    // ---- Setup pose

    void ReadBones(const Value& document)
    {
        // A parent has to stand before its children in the file, because it is looked up among the
        // bones read so far. As a result a parent's index is always lower than its child's, and a
        // cycle of bones cannot arise.
        const Value* bones = List(document, "bones");
        if (!bones)
            return;
        for (const Value& b : bones->GetArray())
        {
            // Until the name is known, messages identify the bone by its position in the list.
            std::string name = Required(b, "name", "bone " + std::to_string(data->boneList.size()));
            std::string context = "bone " + Quoted(name);
            // Names must be unique because the rest of the file refers to bones by name, and a
            // lookup would never reach the second one.
            if (FindIndex(data->boneList, name) >= 0)
                Fail(context + ": a second bone of that name");
            auto bone = std::make_unique<BoneDataImpl>();
            bone->nameText = name;
            // Points into the object's own string. The object lives on the heap, so the pointer
            // stays good when the unique_ptr moves into the list or the list grows; assigning
            // nameText again would break it.
            bone->name = bone->nameText.c_str();
            bone->index = static_cast<int>(data->boneList.size());
            bone->parent = nullptr;
            std::string parent = String(b, "parent", "", context);
            if (!parent.empty())
            {
                // The bone itself is not in the list yet, so one that names itself as parent fails
                // here too, as does a first bone that names any parent.
                int index = FindIndex(data->boneList, parent);
                if (index < 0)
                    Fail(context + ": parent bone " + Quoted(parent) + " not found");
                bone->parent = data->boneList[static_cast<std::size_t>(index)].get();
            }
            else if (!data->boneList.empty())
                Fail(context + ": only the first bone may have no parent");
            // Only lengths and positions take the scale. Rotation and shear are angles and scaleX
            // and scaleY are factors, so they are stored as written.
            bone->length = Number(b, "length", 0, context) * scale;
            bone->x = Number(b, "x", 0, context) * scale;
            bone->y = Number(b, "y", 0, context) * scale;
            bone->rotation = Number(b, "rotation", 0, context);
            bone->scaleX = Number(b, "scaleX", 1, context);
            bone->scaleY = Number(b, "scaleY", 1, context);
            bone->shearX = Number(b, "shearX", 0, context);
            bone->shearY = Number(b, "shearY", 0, context);
            // These names are in enum order, as Named requires.
            bone->transformMode =
                Named(b, "transform",
                      {"normal", "onlyTranslation", "noRotationOrReflection", "noScale", "noScaleOrReflection"},
                      SP_TRANSFORMMODE_NORMAL, context);
            bone->skinRequired = Bool(b, "skin", false, context);
            bone->color = Color(b, "color", {0.61f, 0.61f, 0.61f, 1}, context);
            // Added last, so the index taken from the list size above matches the position where
            // the bone ends up.
            data->boneList.push_back(std::move(bone));
        }
    }

    void ReadSlots(const Value& document)
    {
        const Value* slots = List(document, "slots");
        // The order in the file becomes the slot index, which is the setup place that draw order
        // offsets are counted from in ReadDrawOrder.
        if (!slots)
            return;
        for (const Value& s : slots->GetArray())
        {
            std::string name = Required(s, "name", "slot " + std::to_string(data->slotList.size()));
            std::string context = "slot " + Quoted(name);
            if (FindIndex(data->slotList, name) >= 0)
                Fail(context + ": a second slot of that name");
            auto slot = std::make_unique<SlotDataImpl>();
            slot->nameText = name;
            slot->name = slot->nameText.c_str();
            slot->index = static_cast<int>(data->slotList.size());
            // A slot without a bone, or with an unknown one, is an error; there is no default
            // bone. The pointer is borrowed from boneList.
            slot->boneData =
                data->boneList[static_cast<std::size_t>(BoneIndex(Required(s, "bone", context), context))].get();
            slot->color = Color(s, "color", {1, 1, 1, 1}, context);
            // Null stands for a slot without a dark colour. It is set only when the key is
            // present, which keeps "no dark colour" distinct from a black one.
            slot->darkColor = nullptr;
            if (Member(s, "dark", context))
            {
                slot->dark = Color(s, "dark", {0, 0, 0, 1}, context);
                // An alpha written in the file for the dark colour is discarded.
                slot->dark.a = 1;
                slot->darkColor = &slot->dark;
            }
            slot->attachmentText = String(s, "attachment", "", context);
            // An absent key, JSON null and an empty text all lead to a null name, meaning that the
            // slot shows nothing in the setup pose. Otherwise the pointer refers to the slot's own
            // copy of the text.
            slot->attachmentName = Member(s, "attachment", context) && !slot->attachmentText.empty()
                                       ? slot->attachmentText.c_str()
                                       : nullptr;
            slot->blendMode =
                Named(s, "blend", {"normal", "additive", "multiply", "screen"}, SP_BLEND_MODE_NORMAL, context);
            data->slotList.push_back(std::move(slot));
        }
    }

    void ReadIk(const Value& document)
    {
        const Value* list = List(document, "ik");
        if (!list)
            return;
        for (const Value& item : list->GetArray())
        {
            std::string name = Required(item, "name", "ik constraint " + std::to_string(data->ikList.size()));
            std::string context = "ik constraint " + Quoted(name);
            auto ik = std::make_unique<IkDataImpl>();
            ik->nameText = name;
            ik->name = ik->nameText.c_str();
            // Stored as given, with 0 when absent; the list itself keeps the order of the file and
            // is not sorted by this value.
            ik->order = Integer(item, "order", 0, context);
            ik->skinRequired = Bool(item, "skin", false, context);
            for (const Value& bone : Array(item, "bones", context).GetArray())
            {
                if (!bone.IsString())
                    Fail(context + ": \"bones\" holds something that is not a name");
                // Borrowed pointers. They stay valid as long as the bones do, since boneList holds
                // each bone in its own allocation.
                ik->boneList.push_back(
                    data->boneList[static_cast<std::size_t>(BoneIndex(bone.GetString(), context))].get());
            }
            if (ik->boneList.empty() || ik->boneList.size() > 2)
                Fail(context + ": needs one or two bones");
            // With two bones the second must be a direct child of the first, so listing the child
            // first or leaving out a bone between them fails.
            if (ik->boneList.size() == 2 && ik->boneList[1]->parent != ik->boneList[0])
                Fail(context + ": bone " + Quoted(ik->boneList[1]->name) + " is not a child of " +
                     Quoted(ik->boneList[0]->name));
            // Taken once the list has its final size, because an earlier push_back could have
            // moved the storage.
            ik->bones = ik->boneList.data();
            ik->bonesCount = static_cast<int>(ik->boneList.size());
            ik->target =
                data->boneList[static_cast<std::size_t>(BoneIndex(Required(item, "target", context), context))].get();
            ik->mix = Number(item, "mix", 1, context);
            // Softness is a distance, hence the scale; mix is a proportion and stays as written.
            ik->softness = Number(item, "softness", 0, context) * scale;
            // Stored as a sign: 1 when the key is true or absent, -1 when false.
            ik->bendDirection = Bool(item, "bendPositive", true, context) ? 1 : -1;
            ik->compress = Bool(item, "compress", false, context);
            ik->stretch = Bool(item, "stretch", false, context);
            ik->uniform = Bool(item, "uniform", false, context);
            // The values are kept in the data, yet the constraint is also noted. One heading
            // covers the four settings, and the constraint's name appears under it once however
            // many of them are in use.
            if (ik->compress || ik->stretch || ik->uniform || ik->softness != 0)
                Note("ik compress, stretch and softness", name);
            data->ikList.push_back(std::move(ik));
        }
    }

    // ---- Skins and attachments

    void ReadSkins(const Value& skins)
    {
        // Two layouts are accepted: an array of named skins that may list bones and constraints,
        // and the older object keyed by skin name that holds attachments alone.
        if (skins.IsArray())
        {
            for (const Value& s : skins.GetArray())
            {
                std::string name = Required(s, "name", "skin " + std::to_string(data->skinList.size()));
                std::string context = "skin " + Quoted(name);
                // The skin is in the list before its content is read, so the pointer here is
                // borrowed and a failure further down leaves ownership with the data.
                SkinImpl* skin = NewSkin(name);
                // Bones and constraints of a skin are optional, but each one listed must exist. An
                // entry that is not a text is looked up under an empty name and normally ends in
                // the not-found message.
                if (const Value* bones = Member(s, "bones", context))
                    for (const Value& bone : Elements(*bones, context + ", bones"))
                        skin->boneList.push_back(data->boneList[static_cast<std::size_t>(BoneIndex(
                                                                    bone.IsString() ? bone.GetString() : "", context))]
                                                     .get());
                if (const Value* iks = Member(s, "ik", context))
                    for (const Value& ik : Elements(*iks, context + ", ik"))
                    {
                        int index = FindIndex(data->ikList, ik.IsString() ? ik.GetString() : "");
                        if (index < 0)
                            Fail(context + ": ik constraint " + Quoted(ik.IsString() ? ik.GetString() : "") +
                                 " not found");
                        skin->ikList.push_back(data->ikList[static_cast<std::size_t>(index)].get());
                    }
                // The array pointers are set after both lists are complete, as growth could have
                // moved them.
                skin->bones = skin->boneList.data();
                skin->bonesCount = static_cast<int>(skin->boneList.size());
                skin->ikConstraints = skin->ikList.data();
                skin->ikConstraintsCount = static_cast<int>(skin->ikList.size());
                if (const Value* attachments = Member(s, "attachments", context))
                    ReadSkinAttachments(skin, *attachments, context);
            }
        }
        else if (skins.IsObject())
        {
            // Exports before 3.8: { skinName: { slotName: { attachmentName: {...} } } }.
            for (auto& member : skins.GetObject())
            {
                // In this layout a skin has no bones or constraints of its own, so the zero counts
                // and null pointers from NewSkin remain.
                std::string context = "skin " + Quoted(member.name.GetString());
                ReadSkinAttachments(NewSkin(member.name.GetString()), member.value, context);
            }
        }
        else
            Fail("\"skins\" is neither an array nor an object");
    }

    // Adds an empty skin and returns a pointer that stays valid as further skins are added,
    // because the list holds each skin through a unique_ptr.
    SkinImpl* NewSkin(const std::string& name)
    {
        if (FindIndex(data->skinList, name) >= 0)
            Fail("skin " + Quoted(name) + ": a second skin of that name");
        auto skin = std::make_unique<SkinImpl>();
        skin->nameText = name;
        skin->name = skin->nameText.c_str();
        skin->bonesCount = skin->ikConstraintsCount = 0;
        skin->bones = nullptr;
        skin->ikConstraints = nullptr;
        // One attachment map per slot. This fixes the size from slotList, so the slots must be
        // read completely before the first skin is made.
        skin->bySlot.resize(data->slotList.size());
        data->skinList.push_back(std::move(skin));
        return data->skinList.back().get();
    }

    // Attachments are filed under slot index and key, where the key is the member name in the
    // skin. That can differ from the attachment's own "name", and lookups from linked meshes and
    // deform timelines go by the key.
    void ReadSkinAttachments(SkinImpl* skin, const Value& slots, const std::string& skinContext)
    {
        if (!slots.IsObject())
            Fail(skinContext + ": attachments are not an object");
        for (auto& slotMember : slots.GetObject())
        {
            std::string slotName = slotMember.name.GetString();
            int slotIndex = SlotIndex(slotName, skinContext);
            if (!slotMember.value.IsObject())
                Fail(skinContext + ", slot " + Quoted(slotName) + ": not a JSON object");
            for (auto& attachmentMember : slotMember.value.GetObject())
            {
                std::string key = attachmentMember.name.GetString();
                std::string context = skinContext + ", slot " + Quoted(slotName) + ", attachment " + Quoted(key);
                // Comes back as a raw pointer that this function must place in the skin's map.
                // Null is returned only for the kinds that are read past; anything unreadable has
                // thrown.
                spAttachment* attachment = ReadAttachment(attachmentMember.value, key, slotIndex, context);
                // The skin's address can serve in the key because a skin does not move once
                // NewSkin has made it.
                const SkipKey skip{skin, slotIndex, key};
                if (!attachment)
                {
                    // Its deform timelines are read past with it; the note is the one ReadAttachment made.
                    if (const char* kind = SkippedKind(String(attachmentMember.value, "type", "region", context)))
                        skipped[skip] = {kind, String(attachmentMember.value, "name", key, context)};
                    continue;
                }
                // Matters when a key is repeated in the file: a readable attachment that follows a
                // skipped one must drop the skip entry, so that the key is no longer recorded as
                // read past.
                skipped.erase(skip);
                auto& map = skin->bySlot[static_cast<std::size_t>(slotIndex)];
                // emplace leaves an existing entry untouched, so for a repeated key the earlier
                // attachment is disposed explicitly and the later one takes its place.
                auto [place, added] = map.emplace(key, attachment);
                if (!added)
                {
                    DisposeAttachment(place->second);
                    place->second = attachment;
                }
            }
        }
    }

    spAtlasRegion* FindRegion(const std::string& path, const std::string& context) const
    {
        // Without an atlas the skeleton can still be read, and its attachments simply carry no
        // region. With one, a missing region is an error and ends the read.
        if (!atlas)
            return nullptr;
        spAtlasRegion* region = spAtlas_findRegion(atlas, path.c_str());
        if (!region)
            Fail(context + ": Region not found: " + path);
        return region;
    }

    // The warning's words for an attachment kind this runtime reads past; null for the others.
    static const char* SkippedKind(const std::string& type)
    {
        // ReadAttachment uses these words for its note and ReadSkinAttachments stores them for
        // ReadDeform. Both must use the same text, since Note groups by comparing it.
        static const char* kinds[][2] = {{"boundingbox", "bounding-box attachments"},
                                         {"path", "path attachments"},
                                         {"point", "point attachments"},
                                         {"clipping", "clipping attachments"}};
        for (auto& kind : kinds)
            if (type == kind[0])
                return kind[1];
        return nullptr;
    }

    // Returns a new attachment that the caller owns, or null for a kind that is read past. Until
    // the release in each branch a unique_ptr holds the object, so a failure on a bad value frees
    // it.
    spAttachment* ReadAttachment(const Value& a, const std::string& key, int slotIndex, const std::string& context)
    {
        std::string type = String(a, "type", "region", context);
        // The fallbacks form a chain: name defaults to the key, and path to the name. With key
        // "hand" and name "hand-a" but no path, the atlas is searched for "hand-a".
        std::string name = String(a, "name", key, context);
        std::string path = String(a, "path", name, context);
        if (type == "region")
        {
            auto region = std::make_unique<RegionImpl>();
            region->nameText = name;
            region->pathText = path;
            region->super.name = region->nameText.c_str();
            region->super.type = SP_ATTACHMENT_REGION;
            region->path = region->pathText.c_str();
            region->x = Number(a, "x", 0, context) * scale;
            region->y = Number(a, "y", 0, context) * scale;
            region->scaleX = Number(a, "scaleX", 1, context);
            region->scaleY = Number(a, "scaleY", 1, context);
            region->rotation = Number(a, "rotation", 0, context);
            // The scale also applies to the default, so at a scale of 0.5 an absent width becomes
            // 16.
            region->width = Number(a, "width", 32, context) * scale;
            region->height = Number(a, "height", 32, context) * scale;
            region->color = Color(a, "color", {1, 1, 1, 1}, context);
            region->region = FindRegion(path, context);
            region->rendererObject = region->region;
            // The two updates run last because they derive their results from the placement, size
            // and region set above.
            UpdateRegionOffset(region.get());
            UpdateRegionUVs(region.get());
            return &region.release()->super;
        }
        if (type == "mesh" || type == "linkedmesh")
        {
            auto mesh = std::make_unique<MeshImpl>();
            mesh->nameText = name;
            mesh->pathText = path;
            spVertexAttachment& vertex = mesh->super;
            vertex.super.name = mesh->nameText.c_str();
            vertex.super.type = SP_ATTACHMENT_MESH;
            // A mesh answers to its own deform timelines at first; ResolveLinkedMeshes may
            // redirect a linked mesh to its parent's.
            vertex.deformAttachment = &mesh->super;
            mesh->path = mesh->pathText.c_str();
            mesh->color = Color(a, "color", {1, 1, 1, 1}, context);
            mesh->width = Number(a, "width", 32, context) * scale;
            mesh->height = Number(a, "height", 32, context) * scale;
            mesh->region = FindRegion(path, context);
            mesh->rendererObject = mesh->region;
            mesh->parentMesh = nullptr;
            // A linked mesh has no geometry of its own in the file. It goes into the skin with
            // empty lists now, and ResolveLinkedMeshes fills them once the parent can be found.
            if (type == "linkedmesh")
            {
                linked.push_back({mesh.get(), context, String(a, "skin", "default", context),
                                  Required(a, "parent", context), slotIndex, Bool(a, "deform", true, context)});
                // Released after the entry was pushed, so a missing "parent" still destroys the
                // mesh through its unique_ptr. What is returned is the innermost base struct,
                // which later code casts back to the mesh.
                return &mesh.release()->super.super;
            }
            ReadMeshVertices(mesh.get(), a, context);
            return &mesh.release()->super.super;
        }
        if (const char* note = SkippedKind(type))
        {
            Note(note, name);
            return nullptr;
        }
        Fail(context + ": attachment type " + Quoted(type) + " is not known");
    }

    // Fills the lists from the file and publishes them. The file has no flag for weighted meshes;
    // the value counts decide. Four vertices have 8 uvs, so 8 vertex values mean plain x, y pairs,
    // while the same mesh with one bone per vertex has 4 * 5 = 20.
    void ReadMeshVertices(MeshImpl* mesh, const Value& a, const std::string& context)
    {
        mesh->regionUVList = Numbers(a, "uvs", context);
        std::vector<float> vertices = Numbers(a, "vertices", context);
        if (mesh->regionUVList.size() % 2)
            Fail(context + ": an odd uv count (" + std::to_string(mesh->regionUVList.size()) + ")");
        // Two uv values per vertex. The uv list therefore fixes the vertex count that the weights,
        // triangles and hull are checked against.
        std::size_t vertexCount = mesh->regionUVList.size() / 2;
        if (vertices.size() == mesh->regionUVList.size())
        {
            for (float& v : vertices)
                v *= scale;
            mesh->vertexList = std::move(vertices);
        }
        else
        {
            // Per vertex: its bone count, then bone index, x, y and weight for each of those bones.
            std::size_t i = 0;
            // Counts and bone indices sit among floats in the same array, so each is checked to be
            // whole and not negative before it is used as an int.
            auto whole = [&](float value, const char* what) {
                if (value != std::floor(value))
                    Fail(context + ": " + what + " " + std::to_string(value) + " is not a whole number");
                if (value < 0)
                    Fail(context + ": " + what + " " + std::to_string(static_cast<long long>(value)) +
                         " is out of range");
                return static_cast<int>(value);
            };
            // i walks the flat array while v counts vertices. With scale 2, the values 1, 3, 10,
            // 20, 1 describe one vertex on bone 3: boneList gains 1, 3 and vertexList gains 20,
            // 40, 1.
            for (std::size_t v = 0; v < vertexCount; ++v)
            {
                if (i >= vertices.size())
                    Fail(context + ": uv count " + std::to_string(mesh->regionUVList.size()) + " does not match the " +
                         std::to_string(v) + " vertices given");
                int bones = whole(vertices[i++], "a bone count");
                // The count goes into the same list as the indices that follow it, since a reader
                // of the list needs it to know where the next vertex begins.
                mesh->boneList.push_back(bones);
                for (int k = 0; k < bones; ++k, i += 4)
                {
                    // Checked before each group of four, so a count larger than the remaining data
                    // fails here instead of reading beyond the array.
                    if (i + 4 > vertices.size())
                        Fail(context + ": the weighted vertices end inside vertex " + std::to_string(v));
                    int bone = whole(vertices[i], "bone index");
                    if (bone >= static_cast<int>(data->boneList.size()))
                        Fail(context + ": bone index " + std::to_string(bone) + " is out of range (" +
                             std::to_string(data->boneList.size()) + " bones)");
                    mesh->boneList.push_back(bone);
                    // The position is relative to its bone and takes the scale; the weight in the
                    // fourth value does not.
                    mesh->vertexList.push_back(vertices[i + 1] * scale);
                    mesh->vertexList.push_back(vertices[i + 2] * scale);
                    mesh->vertexList.push_back(vertices[i + 3]);
                }
            }
            // Every vertex has been read by now, so leftover values mean that uvs and vertices
            // describe different meshes.
            if (i != vertices.size())
                Fail(context + ": uv count " + std::to_string(mesh->regionUVList.size()) +
                     " does not match the weighted vertices (values left over)");
        }
        for (float t : Numbers(a, "triangles", context))
        {
            // An index has to name an existing vertex and also fit the unsigned short it is stored
            // in, so 65535 is the upper limit even for a mesh with more vertices.
            if (t != std::floor(t) || t < 0 || t >= static_cast<float>(vertexCount) || t > 65535)
                Fail(context + ": triangle index " + std::to_string(static_cast<long long>(t)) + " is out of range (" +
                     std::to_string(vertexCount) + " vertices)");
            mesh->triangleList.push_back(static_cast<unsigned short>(t));
        }
        if (mesh->triangleList.size() % 3)
            Fail(context + ": the triangle list is not a whole number of triangles");
        int hull = Integer(a, "hull", 0, context);
        if (hull < 0 || static_cast<std::size_t>(hull) > vertexCount)
            Fail(context + ": a hull of " + std::to_string(hull) + " vertices is out of range (" +
                 std::to_string(vertexCount) + " vertices)");
        // The file counts the hull in vertices and the runtime in coordinates: a hull of 4 is
        // stored as 8. Zero, the default, is accepted.
        mesh->hullLength = hull * 2;
        // Two coordinates per vertex whether or not it is weighted, so four vertices give 8 even
        // if vertexList is much longer.
        mesh->super.worldVerticesLength = static_cast<int>(vertexCount * 2);
        PublishMesh(mesh);
    }

    // Points the C fields at the mesh's own vectors. It has to run after the last change to them,
    // and again after any later one, as a vector that grows can leave these pointers dangling.
    static void PublishMesh(MeshImpl* mesh)
    {
        spVertexAttachment& v = mesh->super;
        // Null bones mark a plain mesh, and ReadDeform uses this to work out how many offsets a
        // key may hold.
        v.bones = mesh->boneList.empty() ? nullptr : mesh->boneList.data();
        // The length of the mixed list of counts and indices, not a number of bones. The vertices
        // count below likewise counts floats.
        v.bonesCount = static_cast<int>(mesh->boneList.size());
        v.vertices = mesh->vertexList.data();
        v.verticesCount = static_cast<int>(mesh->vertexList.size());
        mesh->regionUVs = mesh->regionUVList.data();
        mesh->triangles = mesh->triangleList.data();
        mesh->trianglesCount = static_cast<int>(mesh->triangleList.size());
        // Comes last because it computes from the region uvs published just above.
        spMeshAttachment_updateUVs(mesh);
    }

    void ResolveLinkedMeshes()
    {
        // A linked mesh may name another linked mesh: resolve in rounds until none is left.
        while (!linked.empty())
        {
            // Compared with the size after the round to tell whether any mesh was settled.
            std::size_t before = linked.size();
            // Takes a mesh only when its parent is complete. If A links to B, B links to plain
            // mesh M, and the list is A, B, the first round passes over A and settles B, and the
            // second settles A.
            for (auto it = linked.begin(); it != linked.end();)
            {
                spSkin* skin = spSkeletonData_findSkin(data.get(), it->skin.c_str());
                if (!skin)
                    Fail(it->context + ": skin " + Quoted(it->skin) + " not found");
                // The parent is sought under the linked mesh's own slot, in the skin it names
                // ("default" unless given), so a parent in another slot is not found.
                spAttachment* found = static_cast<SkinImpl*>(skin)->Find(it->slotIndex, it->parent);
                if (!found || found->type != SP_ATTACHMENT_MESH)
                    Fail(it->context + ": parent mesh " + Quoted(it->parent) + " not found");
                // The type check above makes this cast possible: the attachment struct is the
                // first member of the mesh struct, and meshes in these skins are created as
                // MeshImpl.
                auto* parent = static_cast<MeshImpl*>(reinterpret_cast<spMeshAttachment*>(found));
                // A parent still in the waiting list has no geometry to copy yet, so this entry is
                // left for another round.
                if (std::any_of(linked.begin(), linked.end(), [&](const LinkedMesh& l) { return l.mesh == parent; }))
                {
                    ++it;
                    continue;
                }
                MeshImpl* mesh = it->mesh;
                // The lists are copied, not shared, so each mesh publishes pointers into its own
                // storage. The uvs are then computed for this mesh's region, which may differ from
                // the parent's.
                mesh->boneList = parent->boneList;
                mesh->vertexList = parent->vertexList;
                mesh->regionUVList = parent->regionUVList;
                mesh->triangleList = parent->triangleList;
                mesh->hullLength = parent->hullLength;
                mesh->super.worldVerticesLength = parent->super.worldVerticesLength;
                // Takes the parent's target and not the parent itself, so a chain leads to its
                // root. If B inherits from M and A from B, both point to M; if B does not inherit,
                // A points to B.
                mesh->super.deformAttachment = it->inheritDeform ? parent->super.deformAttachment : &mesh->super;
                mesh->parentMesh = parent;
                PublishMesh(mesh);
                // erase returns the next entry, which is why the loop header does not advance the
                // iterator.
                it = linked.erase(it);
            }
            // A missing skin or parent has already failed, so a round that settles nothing means
            // the remaining meshes wait for one another, or one names itself.
            if (linked.size() == before)
                Fail(linked.front().context + ": linked meshes name each other as parents");
        }
    }

    void ReadEvents(const Value& events)
    {
        if (!events.IsObject())
            Fail("\"events\" is not an object");
        for (auto& member : events.GetObject())
        {
            std::string context = "event " + Quoted(member.name.GetString());
            auto event = std::make_unique<EventDataImpl>();
            event->nameText = member.name.GetString();
            event->name = event->nameText.c_str();
            // The values read here are also the defaults for each key of this event in
            // ReadEventKeys.
            event->intValue = Integer(member.value, "int", 0, context);
            event->floatValue = Number(member.value, "float", 0, context);
            event->stringText = String(member.value, "string", "", context);
            event->stringValue = event->stringText.c_str();
            event->audioText = String(member.value, "audio", "", context);
            // Null when the event has no audio, whereas stringValue above is an empty text in the
            // same case and not null.
            event->audioPath = event->audioText.empty() ? nullptr : event->audioText.c_str();
            event->volume = Number(member.value, "volume", 1, context);
            event->balance = Number(member.value, "balance", 0, context);
            data->eventList.push_back(std::move(event));
        }
    }

    // ---- Animations

    // The keys of a timeline: an array of objects with times that are numbers, not negative, in order.
    const Value& Keys(const Value& keys, const std::string& context, std::vector<float>& times)
    {
        // Fills times and confirms that the keys are an array of objects, which lets callers loop
        // over them again without checking. times is expected to be empty on entry, as its size
        // supplies the key number for messages.
        if (!keys.IsArray())
            Fail(context + ": the keys are not an array");
        for (const Value& key : keys.GetArray())
        {
            std::string at = context + ", key " + std::to_string(times.size());
            // An absent time means 0. That suits a first key; after a key at a later time it fails
            // the order check below.
            float time = Number(key, "time", 0, at);
            if (time < 0)
                Fail(at + ": a negative time");
            // Equal times are allowed; only a step backwards is refused. ReadAnimation depends on
            // this order when it takes the last time as the longest.
            if (!times.empty() && time < times.back())
                Fail(at + ": its time comes before the key ahead of it");
            times.push_back(time);
        }
        return keys;
    }

    Curve ReadCurve(const Value& key, const std::string& context) const
    {
        Curve curve;
        const Value* value = Member(key, "curve", context);
        // Without a "curve" the key keeps the default state of Curve.
        if (!value)
            return curve;
        if (value->IsString() && std::strcmp(value->GetString(), "stepped") == 0)
            curve.kind = Curve::Stepped;
        else if (value->IsNumber())
        {
            // Here "curve" holds the first of the four control values and the others have keys of
            // their own. A lone "curve" of 0.25 gives the control points (0.25, 0) and (1, 1).
            curve.kind = Curve::Bezier;
            curve.cx1 = value->GetFloat();
            curve.cy1 = Number(key, "c2", 0, context);
            curve.cx2 = Number(key, "c3", 1, context);
            curve.cy2 = Number(key, "c4", 1, context);
        }
        else if (value->IsArray() && value->Size() == 4 &&
                 std::all_of(value->Begin(), value->End(), [](const Value& v) { return v.IsNumber(); }))
        {
            // The other accepted layout: all four control values in one array, in the order x, y,
            // x, y. An array of another length or with other content falls through to the failure
            // below.
            curve.kind = Curve::Bezier;
            curve.cx1 = (*value)[0].GetFloat();
            curve.cy1 = (*value)[1].GetFloat();
            curve.cx2 = (*value)[2].GetFloat();
            curve.cy2 = (*value)[3].GetFloat();
        }
        else
            Fail(context + ": \"curve\" is neither \"stepped\", a number nor four numbers");
        // x must rise through the span for the curve to be a function of time.
        curve.cx1 = std::clamp(curve.cx1, 0.0f, 1.0f);
        // Applied after all layouts alike, so a value such as 1.3 is brought to 1 and not refused.
        // The y values may lie outside 0 to 1.
        curve.cx2 = std::clamp(curve.cx2, 0.0f, 1.0f);
        return curve;
    }

    // Keys of numbers named by fields (with their defaults and scales), with curves.
    void ReadCurveKeys(CurveTimeline* timeline, const Value& keys, const std::string& context,
                       std::initializer_list<std::tuple<const char*, float, float>> fields)
    {
        // Goes first because it checks the array that the loop below walks and fills the times
        // that the values and curves run parallel to.
        Keys(keys, context, timeline->times);
        std::size_t k = 0;
        for (const Value& key : keys.GetArray())
        {
            std::string at = context + ", key " + std::to_string(k++);
            // Values are stored flat, one per field for each key. For translate, with x and y, key
            // 2 starts at values[4]. The factor applies to the fallback as well.
            for (auto [field, fallback, factor] : fields)
                timeline->values.push_back(Number(key, field, fallback, at) * factor);
            timeline->curves.push_back(ReadCurve(key, at));
        }
    }

    void ReadAnimation(const std::string& name, const Value& map)
    {
        std::string context = "animation " + Quoted(name);
        if (!map.IsObject())
            Fail(context + ": not a JSON object");
        auto animation = std::make_unique<AnimationImpl>();
        animation->nameText = name;
        animation->name = animation->nameText.c_str();
        std::vector<std::unique_ptr<Timeline>> bones, deforms;

        // Builds timelines section by section and appends them to one list. The sections are
        // optional, but a timeline kind that is not recognised for a slot or bone fails.
        if (const Value* slots = Member(map, "slots", context))
            for (auto& slotMember : Obj(*slots, context + ", slots"))
            {
                std::string slotName = slotMember.name.GetString();
                int slot = SlotIndex(slotName, context);
                for (auto& timelineMember : Obj(slotMember.value, context + ", slot " + Quoted(slotName)))
                {
                    std::string kind = timelineMember.name.GetString();
                    std::string at = context + ", slot " + Quoted(slotName) + ", " + kind;
                    const Value& keys = timelineMember.value;
                    if (kind == "attachment")
                    {
                        auto timeline = std::make_unique<AttachmentTimeline>(slot);
                        Keys(keys, at, timeline->times);
                        for (const Value& key : keys.GetArray())
                        {
                            const Value* n = Member(key, "name", at);
                            if (n && !n->IsNull() && !n->IsString())
                                Fail(at + ": \"name\" is not a text");
                            // Tells a key that clears the slot from one that names an attachment:
                            // an absent or null name sets the flag. An entry is still added to
                            // names, so both lists stay in step with the times.
                            timeline->cleared.push_back(!n || n->IsNull());
                            timeline->names.push_back(n && n->IsString() ? n->GetString() : "");
                        }
                        animation->timelines.push_back(std::move(timeline));
                    }
                    else if (kind == "color" || kind == "twoColor")
                    {
                        // The two kinds differ in how many values a key takes: 4 for "color", and
                        // 7 for "twoColor", where red, green and blue of the dark colour follow
                        // the light one. Key 2 of a "twoColor" timeline therefore starts at
                        // values[14].
                        bool two = kind == "twoColor";
                        auto timeline = std::make_unique<ColorTimeline>(slot, two);
                        Keys(keys, at, timeline->times);
                        std::size_t k = 0;
                        for (const Value& key : keys.GetArray())
                        {
                            std::string keyAt = at + ", key " + std::to_string(k++);
                            spColor light = Color(key, two ? "light" : "color", {1, 1, 1, 1}, keyAt);
                            timeline->values.insert(timeline->values.end(), {light.r, light.g, light.b, light.a});
                            if (two)
                            {
                                // The dark colour's alpha is left out, which is what makes the
                                // count seven.
                                spColor dark = Color(key, "dark", {0, 0, 0, 1}, keyAt);
                                timeline->values.insert(timeline->values.end(), {dark.r, dark.g, dark.b});
                            }
                            timeline->curves.push_back(ReadCurve(key, keyAt));
                        }
                        animation->timelines.push_back(std::move(timeline));
                    }
                    else
                        Fail(at + ": not a slot timeline");
                }
            }

        if (const Value* boneMap = Member(map, "bones", context))
            for (auto& boneMember : Obj(*boneMap, context + ", bones"))
            {
                std::string boneName = boneMember.name.GetString();
                int bone = BoneIndex(boneName, context);
                for (auto& timelineMember : Obj(boneMember.value, context + ", bone " + Quoted(boneName)))
                {
                    std::string kind = timelineMember.name.GetString();
                    std::string at = context + ", bone " + Quoted(boneName) + ", " + kind;
                    std::unique_ptr<BoneTimeline> timeline;
                    if (kind == "rotate")
                    {
                        // Angles take a factor of 1, since the scale of the skeleton does not
                        // change them.
                        timeline = std::make_unique<BoneTimeline>(BoneProperty::Rotate, bone);
                        ReadCurveKeys(timeline.get(), timelineMember.value, at, {{"angle", 0.0f, 1.0f}});
                    }
                    else if (kind == "translate" || kind == "shear")
                    {
                        // Translation is a distance and is scaled; shear is an angle and is not.
                        // The two otherwise share the same fields and defaults.
                        float factor = kind == "translate" ? scale : 1.0f;
                        timeline = std::make_unique<BoneTimeline>(
                            kind == "translate" ? BoneProperty::Translate : BoneProperty::Shear, bone);
                        ReadCurveKeys(timeline.get(), timelineMember.value, at,
                                      {{"x", 0.0f, factor}, {"y", 0.0f, factor}});
                    }
                    else if (kind == "scale")
                    {
                        // A missing axis defaults to 1 and not 0, so a key that names only x
                        // leaves y unscaled.
                        timeline = std::make_unique<BoneTimeline>(BoneProperty::Scale, bone);
                        ReadCurveKeys(timeline.get(), timelineMember.value, at, {{"x", 1.0f, 1.0f}, {"y", 1.0f, 1.0f}});
                    }
                    else
                        Fail(at + ": not a bone timeline");
                    animation->timelines.push_back(std::move(timeline));
                }
            }

        if (const Value* ikMap = Member(map, "ik", context))
            for (auto& member : Obj(*ikMap, context + ", ik"))
            {
                std::string at = context + ", ik constraint " + Quoted(member.name.GetString());
                int index = FindIndex(data->ikList, member.name.GetString());
                if (index < 0)
                    Fail(at + ": not found");
                auto timeline = std::make_unique<IkTimeline>(index);
                // Also verifies that the value is an array of objects, so the loop below can call
                // GetArray on it directly.
                ReadCurveKeys(timeline.get(), member.value, at, {{"mix", 1.0f, 1.0f}, {"softness", 0.0f, scale}});
                std::size_t k = 0;
                for (const Value& key : member.value.GetArray())
                {
                    std::string keyAt = at + ", key " + std::to_string(k++);
                    // The switches have no in-between values, so they are kept in lists of their
                    // own beside the curved numbers, with one entry per key.
                    timeline->bendDirections.push_back(Bool(key, "bendPositive", true, keyAt) ? 1 : -1);
                    timeline->compress.push_back(Bool(key, "compress", false, keyAt));
                    timeline->stretch.push_back(Bool(key, "stretch", false, keyAt));
                }
                animation->timelines.push_back(std::move(timeline));
            }

        // Timelines of constraints that were never built are passed over and noted under the
        // constraint's name. Their keys are not examined.
        for (const char* kind : {"transform", "path"})
            if (const Value* ignored = Member(map, kind, context))
                for (auto& member : Obj(*ignored, context + ", " + kind))
                    Note(std::string(kind) + " constraint timelines", member.name.GetString());

        if (const Value* deformMap = Member(map, "deform", context))
            ReadDeform(animation.get(), *deformMap, context);

        // Both spellings of the key are accepted, and the camel-case one wins if both are present.
        const Value* drawOrder = Member(map, "drawOrder", context);
        if (!drawOrder)
            drawOrder = Member(map, "draworder", context);
        if (drawOrder)
            ReadDrawOrder(animation.get(), *drawOrder, context + ", drawOrder");

        if (const Value* events = Member(map, "events", context))
            ReadEventKeys(animation.get(), *events, context + ", events");

        // The longest timeline sets the duration. Keys ensures rising times, so the last key is
        // enough: timelines ending at 0.5 and 1.2 give 1.2. Timelines without keys are skipped,
        // and an animation with none lasts 0.
        float duration = 0;
        for (const auto& timeline : animation->timelines)
            if (!timeline->times.empty())
                duration = std::max(duration, timeline->times.back());
        animation->duration = duration;
        // Counted here because each section above may still have added to the list.
        animation->timelinesCount = static_cast<int>(animation->timelines.size());
        data->animationList.push_back(std::move(animation));
    }

    void ReadDeform(AnimationImpl* animation, const Value& deformMap, const std::string& context)
    {
        for (auto& skinMember : Obj(deformMap, context + ", deform"))
        {
            std::string skinName = skinMember.name.GetString();
            // The cast fits because the skins in this data were made by NewSkin as SkinImpl; a
            // null result stays null and fails below.
            auto* skin = static_cast<SkinImpl*>(spSkeletonData_findSkin(data.get(), skinName.c_str()));
            if (!skin)
                Fail(context + ", deform: skin " + Quoted(skinName) + " not found");
            for (auto& slotMember : Obj(skinMember.value, context + ", deform " + Quoted(skinName)))
            {
                std::string slotName = slotMember.name.GetString();
                int slot = SlotIndex(slotName, context + ", deform");
                for (auto& attachmentMember : Obj(slotMember.value, context + ", deform, slot " + Quoted(slotName)))
                {
                    std::string name = attachmentMember.name.GetString();
                    std::string at = context + ", deform " + Quoted(skinName) + ", slot " + Quoted(slotName) +
                                     ", attachment " + Quoted(name);
                    spAttachment* found = skin->Find(slot, name);
                    if (!found)
                    {
                        // An attachment that is absent from the skin may have been read past on
                        // purpose. Its timelines are then dropped with the same note, and only a
                        // name that was never met becomes an error.
                        const auto passed = skipped.find(SkipKey{skin, slot, name});
                        if (passed != skipped.end())
                        {
                            Note(passed->second.first, passed->second.second);
                            continue;
                        }
                    }
                    if (!found || found->type != SP_ATTACHMENT_MESH)
                        Fail(at + ": no mesh of that name");
                    auto* vertex = reinterpret_cast<spVertexAttachment*>(found);
                    // A weighted mesh stores x, y and weight per influence, but a key moves x and
                    // y only. Four vertices with two bones each have 24 floats and so 24 / 3 * 2 =
                    // 16 offsets; an unweighted mesh has as many offsets as floats.
                    std::size_t length = vertex->bones ? static_cast<std::size_t>(vertex->verticesCount) / 3 * 2
                                                       : static_cast<std::size_t>(vertex->verticesCount);
                    auto timeline = std::make_unique<DeformTimeline>(slot, vertex);
                    const Value& keys = Keys(attachmentMember.value, at, timeline->times);
                    std::size_t k = 0;
                    for (const Value& key : keys.GetArray())
                    {
                        std::string keyAt = at + ", key " + std::to_string(k++);
                        // Stays empty for a key without "vertices", which still adds an entry so
                        // that the offsets match the times.
                        std::vector<float> offsets;
                        if (Member(key, "vertices", keyAt))
                        {
                            std::vector<float> values = Numbers(key, "vertices", keyAt);
                            int start = Integer(key, "offset", 0, keyAt);
                            // The offset counts single values, not vertices, and the given run
                            // must end inside the mesh.
                            if (start < 0 || static_cast<std::size_t>(start) + values.size() > length)
                                Fail(keyAt + ": vertices from offset " + std::to_string(start) + " run past the " +
                                     std::to_string(length) + " values of the mesh");
                            // The file leaves out unmoved values, so the key is filled up to full
                            // length with zeros. At scale 1, offset 2 with the values 5, 6 in a
                            // mesh of 8 gives 0, 0, 5, 6, 0, 0, 0, 0.
                            offsets.assign(length, 0.0f);
                            for (std::size_t v = 0; v < values.size(); ++v)
                                offsets[static_cast<std::size_t>(start) + v] = values[v] * scale;
                        }
                        timeline->offsets.push_back(std::move(offsets));
                        timeline->curves.push_back(ReadCurve(key, keyAt));
                    }
                    animation->timelines.push_back(std::move(timeline));
                }
            }
        }
    }

    // Produces for each key a list giving the slot index at each drawing place. A key without
    // "offsets" gets an empty list instead of one that spells out the setup order.
    void ReadDrawOrder(AnimationImpl* animation, const Value& keys, const std::string& context)
    {
        auto timeline = std::make_unique<DrawOrderTimeline>();
        Keys(keys, context, timeline->times);
        int count = static_cast<int>(data->slotList.size());
        std::size_t k = 0;
        for (const Value& key : keys.GetArray())
        {
            std::string at = context + ", key " + std::to_string(k++);
            std::vector<int> order;
            if (const Value* offsets = Member(key, "offsets", at))
            {
                if (!offsets->IsArray())
                    Fail(at + ": \"offsets\" is not an array");
                // Listed slots move from their setup place; the rest fill the free places in setup order.
                order.assign(static_cast<std::size_t>(count), -1);
                std::vector<bool> moved(static_cast<std::size_t>(count), false);
                for (const Value& o : Elements(*offsets, at + ", offsets"))
                {
                    int slot = SlotIndex(Required(o, "slot", at), at);
                    int place = slot + Integer(o, "offset", 0, at);
                    // Refuses a place outside the list, a place already taken by another listed
                    // slot, and a slot listed twice. The fill below depends on the last two.
                    if (place < 0 || place >= count || order[static_cast<std::size_t>(place)] >= 0 ||
                        moved[static_cast<std::size_t>(slot)])
                        Fail(at + ": slot " + Quoted(data->slotList[static_cast<std::size_t>(slot)]->nameText) +
                             " cannot move to place " + std::to_string(place));
                    order[static_cast<std::size_t>(place)] = slot;
                    moved[static_cast<std::size_t>(slot)] = true;
                }
                int next = 0;
                // With four slots and slot 0 moved by 2, the list starts as -1, -1, 0, -1. The
                // free places then take slots 1, 2 and 3, which gives 1, 2, 0, 3.
                for (int& place : order)
                {
                    if (place >= 0)
                        continue;
                    // Cannot run off the end: each listed slot took exactly one place, so there
                    // are as many unmoved slots left as free places to fill.
                    while (moved[static_cast<std::size_t>(next)])
                        ++next;
                    place = next++;
                }
            }
            timeline->orders.push_back(std::move(order));
        }
        animation->timelines.push_back(std::move(timeline));
    }

    void ReadEventKeys(AnimationImpl* animation, const Value& keys, const std::string& context)
    {
        auto timeline = std::make_unique<EventTimeline>();
        Keys(keys, context, timeline->times);
        std::size_t k = 0;
        for (const Value& key : keys.GetArray())
        {
            std::string at = context + ", key " + std::to_string(k);
            std::string name = Required(key, "name", at);
            int index = FindIndex(data->eventList, name);
            if (index < 0)
                Fail(at + ": event " + Quoted(name) + " not found");
            EventDataImpl* eventData = data->eventList[static_cast<std::size_t>(index)].get();
            auto event = std::make_unique<EventImpl>();
            event->data = eventData;
            // Taken from the list Keys has already checked, which is why k has to advance together
            // with the keys.
            event->time = timeline->times[k];
            // What the key does not state comes from the event's definition, so a key that gives
            // only "int" still carries the defined float, text, volume and balance.
            event->intValue = Integer(key, "int", eventData->intValue, at);
            event->floatValue = Number(key, "float", eventData->floatValue, at);
            event->stringText = String(key, "string", eventData->stringText, at);
            // The text belongs to this event object, so the pointer holds when the unique_ptr
            // moves into the timeline.
            event->stringValue = event->stringText.c_str();
            event->volume = Number(key, "volume", eventData->volume, at);
            event->balance = Number(key, "balance", eventData->balance, at);
            timeline->events.push_back(std::move(event));
            ++k;
        }
        // A borrowed pointer to the timeline that the list owns from the next line on. It is taken
        // first because the move leaves the local pointer empty.
        animation->events = timeline.get();
        animation->timelines.push_back(std::move(timeline));
    }

    std::string file;
    // Applied while reading, to lengths and positions, so the finished data needs no further
    // scaling.
    float scale;
    // Borrowed from the caller, and may be null.
    spAtlas* atlas;
    // Grows section by section, and the lookups by name work on it while it is incomplete.
    std::unique_ptr<SkeletonDataImpl> data;
    // Filled by ReadAttachment and emptied by ResolveLinkedMeshes, whose searches also use it to
    // tell which meshes are still incomplete.
    std::vector<LinkedMesh> linked;
    // The attachments read past, by skin, slot and key: their kind's note and their name.
    using SkipKey = std::tuple<const SkinImpl*, int, std::string>;
    // Lets ReadDeform tell a timeline for a skipped attachment from one that names nothing. The
    // pointer in the value refers to a fixed text in SkippedKind.
    std::map<SkipKey, std::pair<const char*, std::string>> skipped;
    // A vector of pairs and not a map, so that the warning lists headings in the order they were
    // met.
    std::vector<std::pair<std::string, std::vector<std::string>>> notes;
};

// The shared body of both C entry points, and the place where read failures stop being exceptions.
// It returns data with a null error, or null with an error set.
spSkeletonData* Read(spSkeletonJson* self, std::string_view text, const std::string& file)
{
    auto* json = static_cast<JsonImpl*>(self);
    // Old messages are cleared before anything else, so a caller must not keep the pointers from
    // an earlier read.
    json->errorText.clear();
    json->warningText.clear();
    json->error = nullptr;
    json->warning = nullptr;
    try
    {
        Reader reader(file, json->scale, json->atlas);
        std::unique_ptr<SkeletonDataImpl> data = reader.Read(text);
        json->warningText = reader.Warning();
        // Null stands for no warning, so callers can test the pointer without looking at the text.
        json->warning = json->warningText.empty() ? nullptr : json->warningText.c_str();
        // Ownership passes to the caller here, after the last step that could throw; until then
        // the unique_ptr would free the data.
        return data.release();
    }
    catch (const ReadError& error)
    {
        json->errorText = error.what();
    }
    catch (const std::bad_alloc&)
    {
        json->errorText = file + ": out of memory";
    }
    // Reached only through one of the handlers, after errorText has its final content; setting the
    // pointer earlier could leave it pointing at replaced storage.
    json->error = json->errorText.c_str();
    return nullptr;
}

} // namespace

extern "C"
{

// The caller may change the scale before reading, as it is fetched at each read. The atlas may be
// null and stays the caller's.
spSkeletonJson* spSkeletonJson_create(spAtlas* atlas)
{
    auto* json = new JsonImpl();
    json->scale = 1;
    json->error = nullptr;
    json->warning = nullptr;
    json->atlas = atlas;
    return json;
}

// The cast makes delete run the destructor of the full type and free the strings; the C struct has
// no virtual destructor to do so. Null is accepted. Skeleton data returned earlier is separate and
// not released here.
void spSkeletonJson_dispose(spSkeletonJson* self)
{
    delete static_cast<JsonImpl*>(self);
}

spSkeletonData* spSkeletonJson_readSkeletonData(spSkeletonJson* self, const char* json)
{
    if (!self)
        return nullptr;
    // Null is turned into an empty view, because a string_view cannot be built from a null
    // pointer. The fixed label takes the place of a file name in messages.
    return Read(self, json ? std::string_view(json) : std::string_view(), "skeleton JSON");
}

spSkeletonData* spSkeletonJson_readSkeletonDataFile(spSkeletonJson* self, const char* path)
{
    if (!self)
        return nullptr;
    auto* json = static_cast<JsonImpl*>(self);
    int length = 0;
    // The buffer comes from the runtime's own reader, so it is given back through spUtil_free on
    // each way out. A null path skips the read and ends in the same error as an unreadable file.
    std::unique_ptr<char, void (*)(void*)> text(path ? _spUtil_readFile(path, &length) : nullptr, spUtil_free);
    if (!text || length < 0)
    {
        // Read is never reached in this case, so both message pointers are set here, including the
        // warning that an earlier read may have left.
        json->errorText = std::string(path ? path : "(no file name)") + ": the file cannot be read";
        json->error = json->errorText.c_str();
        json->warning = nullptr;
        return nullptr;
    }
    // The length is passed along, so the buffer needs no terminator. It is freed on return, which
    // the data outlives because names and texts were copied into it.
    return Read(self, std::string_view(text.get(), static_cast<std::size_t>(length)), path);
}
}
