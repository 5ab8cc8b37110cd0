#pragma once

/* Our own skeletal animation runtime: reads Spine 3.8 exports (skeleton JSON and libGDX text atlas) and
 * animates them. C types and functions outside, C++ inside. Every reader returns null on bad data and
 * leaves a text saying which file and which item; nothing here throws, except what a hook throws, which
 * passes through with nothing leaked.
 *
 * Structures are created and owned by the runtime: fields may be read, and the ones documented as
 * settings may be written; create and dispose only through the functions below. */

#include <stddef.h>

#ifdef __cplusplus
extern "C"
{
#endif

typedef struct spColor
{
    float r, g, b, a;
} spColor;

/* ---- Atlas ---------------------------------------------------------------------------------------- */

typedef enum spAtlasFormat
{
    SP_ATLAS_UNKNOWN_FORMAT,
    SP_ATLAS_ALPHA,
    SP_ATLAS_INTENSITY,
    SP_ATLAS_LUMINANCE_ALPHA,
    SP_ATLAS_RGB565,
    SP_ATLAS_RGBA4444,
    SP_ATLAS_RGB888,
    SP_ATLAS_RGBA8888
} spAtlasFormat;

typedef enum spAtlasFilter
{
    SP_ATLAS_UNKNOWN_FILTER,
    SP_ATLAS_NEAREST,
    SP_ATLAS_LINEAR,
    SP_ATLAS_MIPMAP,
    SP_ATLAS_MIPMAP_NEAREST_NEAREST,
    SP_ATLAS_MIPMAP_LINEAR_NEAREST,
    SP_ATLAS_MIPMAP_NEAREST_LINEAR,
    SP_ATLAS_MIPMAP_LINEAR_LINEAR
} spAtlasFilter;

typedef enum spAtlasWrap
{
    SP_ATLAS_MIRROREDREPEAT,
    SP_ATLAS_CLAMPTOEDGE,
    SP_ATLAS_REPEAT
} spAtlasWrap;

typedef struct spAtlas spAtlas;

typedef struct spAtlasPage
{
    const spAtlas* atlas;
    const char* name; /* the image file name as the atlas writes it */
    spAtlasFormat format;
    spAtlasFilter minFilter, magFilter;
    spAtlasWrap uWrap, vWrap;
    int pma;     /* premultiplied alpha (4.x atlases) */
    float scale; /* 4.x page scale; 1 otherwise */

    /* Set by _spAtlasPage_createTexture; width and height start as the atlas's "size" and the hook may
     * replace them with the real image's. Texture coordinates are computed from them after the hook. */
    void* rendererObject;
    int width, height;

    struct spAtlasPage* next;
} spAtlasPage;

typedef struct spAtlasRegion
{
    const char* name;
    int x, y;             /* top-left corner in the page, pixels from the page's top-left */
    int width, height;    /* packed (trimmed) size, before rotation */
    float u, v, u2, v2;   /* the rectangle the region covers in the page; v from the top */
    int offsetX, offsetY; /* where the packed image sits in the original, from its left and bottom */
    int originalWidth, originalHeight;
    int index;   /* frame number; -1 for none */
    int rotate;  /* nonzero: turned 90 degrees counter-clockwise in the page */
    int degrees; /* 0 or 90 */
    int* splits; /* four values or null */
    int* pads;   /* four values or null */
    spAtlasPage* page;
    struct spAtlasRegion* next;
} spAtlasRegion;

struct spAtlas
{
    spAtlasPage* pages;
    spAtlasRegion* regions;
    void* rendererObject;
};

/* Reads an atlas file through _spUtil_readFile; page images are named relative to its folder. Null on
 * failure (spAtlas_getError says why). An exception from a hook disposes what was built and passes on. */
spAtlas* spAtlas_createFromFile(const char* path, void* rendererObject);
/* The same from text in memory; dir is the folder page images are relative to ("" for none). */
spAtlas* spAtlas_create(const char* data, int length, const char* dir, void* rendererObject);
void spAtlas_dispose(spAtlas* self);
spAtlasRegion* spAtlas_findRegion(const spAtlas* self, const char* name);
/* Why the last spAtlas_create or spAtlas_createFromFile of this thread failed; "" after a success. */
const char* spAtlas_getError(void);

/* ---- Setup data ----------------------------------------------------------------------------------- */

typedef enum spTransformMode
{
    SP_TRANSFORMMODE_NORMAL,
    SP_TRANSFORMMODE_ONLYTRANSLATION,
    SP_TRANSFORMMODE_NOROTATIONORREFLECTION,
    SP_TRANSFORMMODE_NOSCALE,
    SP_TRANSFORMMODE_NOSCALEORREFLECTION
} spTransformMode;

typedef enum spBlendMode
{
    SP_BLEND_MODE_NORMAL,
    SP_BLEND_MODE_ADDITIVE,
    SP_BLEND_MODE_MULTIPLY,
    SP_BLEND_MODE_SCREEN
} spBlendMode;

typedef struct spBoneData
{
    int index;
    const char* name;
    struct spBoneData* parent;
    float length;
    float x, y, rotation, scaleX, scaleY, shearX, shearY;
    spTransformMode transformMode;
    int skinRequired;
    spColor color;
} spBoneData;

typedef struct spSlotData
{
    int index;
    const char* name;
    spBoneData* boneData;
    const char* attachmentName; /* null: none in the setup pose */
    spColor color;
    spColor* darkColor; /* null: no two-colour tint */
    spBlendMode blendMode;
} spSlotData;

typedef struct spEventData
{
    const char* name;
    int intValue;
    float floatValue;
    const char* stringValue;
    const char* audioPath;
    float volume;
    float balance;
} spEventData;

typedef struct spEvent
{
    spEventData* data;
    float time;
    int intValue;
    float floatValue;
    const char* stringValue;
    float volume;
    float balance;
} spEvent;

typedef struct spIkConstraintData
{
    const char* name;
    int order;
    int skinRequired;
    int bonesCount;
    spBoneData** bones; /* one or two; with two the second is a child of the first */
    spBoneData* target;
    int bendDirection; /* 1 or -1 */
    int compress, stretch, uniform;
    float mix;
    float softness;
} spIkConstraintData;

typedef struct spAnimation
{
    const char* name;
    float duration;
    int timelinesCount;
} spAnimation;

typedef struct spSkin
{
    const char* name;
    int bonesCount;
    spBoneData** bones; /* skin-required bones this skin turns on */
    int ikConstraintsCount;
    spIkConstraintData** ikConstraints;
} spSkin;

typedef struct spSkeletonData
{
    const char* version;
    const char* hash;
    float x, y, width, height;

    int bonesCount;
    spBoneData** bones;
    int slotsCount;
    spSlotData** slots;
    int skinsCount;
    spSkin** skins;
    spSkin* defaultSkin; /* null when the export has none */
    int eventsCount;
    spEventData** events;
    int animationsCount;
    spAnimation** animations;
    int ikConstraintsCount;
    spIkConstraintData** ikConstraints;
} spSkeletonData;

spAnimation* spSkeletonData_findAnimation(const spSkeletonData* self, const char* name);
spBoneData* spSkeletonData_findBone(const spSkeletonData* self, const char* name);
spSlotData* spSkeletonData_findSlot(const spSkeletonData* self, const char* name);
spSkin* spSkeletonData_findSkin(const spSkeletonData* self, const char* name);
void spSkeletonData_dispose(spSkeletonData* self);

/* ---- Attachments ---------------------------------------------------------------------------------- */

typedef enum spAttachmentType
{
    SP_ATTACHMENT_REGION,
    SP_ATTACHMENT_BOUNDING_BOX,
    SP_ATTACHMENT_MESH,
    SP_ATTACHMENT_LINKED_MESH,
    SP_ATTACHMENT_PATH,
    SP_ATTACHMENT_POINT,
    SP_ATTACHMENT_CLIPPING
} spAttachmentType;

typedef struct spAttachment
{
    const char* name;
    spAttachmentType type; /* region or mesh: linked meshes are meshes once read */
} spAttachment;

typedef struct spRegionAttachment
{
    spAttachment super;
    const char* path;
    float x, y, scaleX, scaleY, rotation, width, height;
    spColor color;
    void* rendererObject; /* the spAtlasRegion it shows; null when read without an atlas */
    float offset[8];      /* corners in the bone's space: bottom-left, bottom-right, top-right, top-left */
    float uvs[8];         /* texture coordinates of the same corners, v from the top of the page */
} spRegionAttachment;

typedef struct spVertexAttachment
{
    spAttachment super;
    int bonesCount;
    int* bones; /* weighted: per vertex its bone count, then that many bone indices; null: unweighted */
    int verticesCount;
    float* vertices;         /* unweighted: x, y pairs; weighted: x, y, weight per bone of each vertex */
    int worldVerticesLength; /* floats computeWorldVertices writes for the whole attachment */
    struct spVertexAttachment* deformAttachment; /* whose deform keys move this one */
} spVertexAttachment;

typedef struct spMeshAttachment
{
    spVertexAttachment super;
    void* rendererObject; /* the spAtlasRegion it shows; null when read without an atlas */
    const char* path;
    float* regionUVs; /* as exported: 0..1 over the image */
    float* uvs;       /* in the page, v from the top; spMeshAttachment_updateUVs fills them */
    int trianglesCount;
    unsigned short* triangles;
    int hullLength;
    spColor color;
    float width, height;
    struct spMeshAttachment* parentMesh; /* linked meshes: the mesh whose vertices they share */
} spMeshAttachment;

/* Turns the mesh's region texture coordinates into page coordinates (rotated and trimmed regions). */
void spMeshAttachment_updateUVs(spMeshAttachment* self);

/* ---- Skeleton ------------------------------------------------------------------------------------- */

typedef struct spSkeleton spSkeleton;

typedef struct spBone
{
    spBoneData* data;
    spSkeleton* skeleton;
    struct spBone* parent;
    int childrenCount;
    struct spBone** children;
    /* The local pose, set by animations (or by hand). */
    float x, y, rotation, scaleX, scaleY, shearX, shearY;
    /* The local pose the world transform was computed from (after constraints). */
    float ax, ay, arotation, ascaleX, ascaleY, ashearX, ashearY;
    float a, b, worldX;
    float c, d, worldY;
    int active; /* bones a skin requires are inactive without it */
} spBone;

typedef struct spSlot
{
    spSlotData* data;
    spBone* bone;
    spColor color;
    spColor* darkColor;
    spAttachment* attachment;
    int deformCount; /* 0: the attachment's own vertices */
    float* deform;
} spSlot;

typedef struct spIkConstraint
{
    spIkConstraintData* data;
    int bonesCount;
    spBone** bones;
    spBone* target;
    int bendDirection;
    int compress, stretch;
    float mix;
    float softness;
    int active;
} spIkConstraint;

struct spSkeleton
{
    spSkeletonData* data;
    int bonesCount;
    spBone** bones;
    spBone* root;
    int slotsCount;
    spSlot** slots;
    spSlot** drawOrder;
    int ikConstraintsCount;
    spIkConstraint** ikConstraints;
    spSkin* skin; /* null: the default skin only */
    spColor color;
    float x, y;
    float scaleX, scaleY;
};

/* Null for null data. The skeleton starts in the setup pose, world transform not yet computed. */
spSkeleton* spSkeleton_create(spSkeletonData* data);
void spSkeleton_dispose(spSkeleton* self);
/* Computes every bone's world transform from its local pose, then applies the IK constraints. */
void spSkeleton_updateWorldTransform(const spSkeleton* self);
void spSkeleton_setToSetupPose(const spSkeleton* self);
void spSkeleton_setBonesToSetupPose(const spSkeleton* self);
void spSkeleton_setSlotsToSetupPose(const spSkeleton* self);
spBone* spSkeleton_findBone(const spSkeleton* self, const char* name);
spSlot* spSkeleton_findSlot(const spSkeleton* self, const char* name);
/* 1 when the skin exists (null name: the default skin only), 0 otherwise. */
int spSkeleton_setSkinByName(spSkeleton* self, const char* skinName);
/* The attachment the skeleton's skin, then the default skin, has under this name for the slot. */
spAttachment* spSkeleton_getAttachmentForSlotIndex(const spSkeleton* self, int slotIndex, const char* name);
/* 1 when set (null name clears the slot), 0 when the slot or attachment does not exist. */
int spSkeleton_setAttachment(spSkeleton* self, const char* slotName, const char* attachmentName);

/* Four x, y pairs in the corner order of spRegionAttachment.offset, written at offset, stride apart. */
void spRegionAttachment_computeWorldVertices(spRegionAttachment* self, spBone* bone, float* worldVertices, int offset,
                                             int stride);
/* count floats of the attachment's world vertices from float start, as x, y pairs stride apart from
 * offset; the slot's deform applies. Values outside worldVerticesLength are not written. */
void spVertexAttachment_computeWorldVertices(spVertexAttachment* self, spSlot* slot, int start, int count,
                                             float* worldVertices, int offset, int stride);

/* ---- Reader --------------------------------------------------------------------------------------- */

typedef struct spSkeletonJson
{
    float scale;         /* setting: positions and sizes are multiplied by it */
    const char* error;   /* why the last read failed; null after a success */
    const char* warning; /* what the last read skipped (null: nothing), said once */
} spSkeletonJson;

/* Attachments take their regions from the atlas; with a null atlas they are read without regions. */
spSkeletonJson* spSkeletonJson_create(spAtlas* atlas);
void spSkeletonJson_dispose(spSkeletonJson* self);
spSkeletonData* spSkeletonJson_readSkeletonData(spSkeletonJson* self, const char* json);
spSkeletonData* spSkeletonJson_readSkeletonDataFile(spSkeletonJson* self, const char* path);

/* ---- Animation state ------------------------------------------------------------------------------ */

typedef struct spAnimationStateData
{
    spSkeletonData* skeletonData;
    float defaultMix;
} spAnimationStateData;

/* Null for null data. */
spAnimationStateData* spAnimationStateData_create(spSkeletonData* skeletonData);
void spAnimationStateData_dispose(spAnimationStateData* self);

/* The values are part of the interface. */
typedef enum spEventType
{
    SP_ANIMATION_START = 0,
    SP_ANIMATION_INTERRUPT = 1, /* not sent: entries are not mixed */
    SP_ANIMATION_END = 2,
    SP_ANIMATION_COMPLETE = 3,
    SP_ANIMATION_DISPOSE = 4,
    SP_ANIMATION_EVENT = 5
} spEventType;

typedef struct spAnimationState spAnimationState;
typedef struct spTrackEntry spTrackEntry;

/* event is null except for SP_ANIMATION_EVENT. The entry stays valid until its dispose notification. */
typedef void (*spAnimationStateListener)(spAnimationState* state, spEventType type, spTrackEntry* entry,
                                         spEvent* event);

struct spTrackEntry
{
    spAnimation* animation;
    spTrackEntry* next; /* queued behind this one */
    int trackIndex;
    int loop;
    /* Current entry: seconds to wait before playing. Queued entry: the track time of the entry ahead
     * at which this one starts. */
    float delay;
    float trackTime; /* seconds played, scaled by the entry's and the state's time scales */
    float timeScale;
    spAnimationStateListener listener; /* called as well as the state's */
    void* rendererObject;
    void* userData;
};

struct spAnimationState
{
    spAnimationStateData* data;
    int tracksCount;
    spTrackEntry** tracks; /* the current entry of each track, or null */
    spAnimationStateListener listener;
    float timeScale; /* setting: 0 freezes */
    void* rendererObject;
    void* userData;
};

spAnimationState* spAnimationState_create(spAnimationStateData* data);
/* Frees the state and its entries; nothing is notified any more. */
void spAnimationState_dispose(spAnimationState* self);
/* Advances every track by delta seconds times timeScale, starting queued entries as they come due. */
void spAnimationState_update(spAnimationState* self, float delta);
/* Sets the skeleton to the setup pose and poses it with each track's current entry; 0 (and the skeleton
 * untouched) when no track plays anything. */
int spAnimationState_apply(spAnimationState* self, spSkeleton* skeleton);
/* Queues behind the last entry of the track, or starts at once on an empty one. Null when the track
 * index is negative or the animation does not exist. */
spTrackEntry* spAnimationState_addAnimation(spAnimationState* self, int trackIndex, spAnimation* animation, int loop,
                                            float delay);
spTrackEntry* spAnimationState_addAnimationByName(spAnimationState* self, int trackIndex, const char* animationName,
                                                  int loop, float delay);
/* Ends the current entry and discards what was queued, at once. */
spTrackEntry* spAnimationState_setAnimationByName(spAnimationState* self, int trackIndex, const char* animationName,
                                                  int loop);
spTrackEntry* spAnimationState_getCurrent(spAnimationState* self, int trackIndex);
/* Ends every current entry and discards the queues at once; the skeleton keeps its pose. */
void spAnimationState_clearTracks(spAnimationState* self);
void spAnimationState_clearTrack(spAnimationState* self, int trackIndex);
/* Drops notifications not yet delivered. */
void spAnimationState_clearListenerNotifications(spAnimationState* self);
/* Frees what all states share; safe to call any number of times. */
void spAnimationState_disposeStatics(void);

#ifdef __cplusplus
}
#endif
