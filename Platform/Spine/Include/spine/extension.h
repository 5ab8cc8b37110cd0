#pragma once

/* What the runtime needs of its user: three functions the program defines (the runtime only declares
 * them), and the allocator the file hook must use for the buffers it returns. */

#include "spine.h"

#ifdef __cplusplus
extern "C"
{
#endif

/* Makes the page's texture from the image at path (the atlas's folder joined with the page name): sets
 * page->rendererObject and, when known, page->width and page->height. May throw (C++ callers). */
void _spAtlasPage_createTexture(spAtlasPage* self, const char* path);
/* Frees what _spAtlasPage_createTexture made; called once per page it returned from normally. */
void _spAtlasPage_disposeTexture(spAtlasPage* self);
/* The whole file in a buffer from spUtil_malloc, its size in *length; null when it cannot be read. */
char* _spUtil_readFile(const char* path, int* length);

void* spUtil_malloc(size_t size);
void spUtil_free(void* pointer);

#ifdef __cplusplus
}
#endif
