// epub3: reading EPUB books (EPUB 2 and 3) for the reader's local book server, over libzip and
// pugixml. A C interface of eight calls; paths given by the program are NUL-terminated UTF-16,
// everything returned is UTF-8.
//
// Ownership and failures:
//   - EPUB3_Open returns a handle, or null when the file is not a readable EPUB (no archive, no
//     META-INF/container.xml, no package document). The handle is closed with EPUB3_Close.
//   - Resource and package buffers are malloc'ed copies the caller gives back with EPUB3_Release.
//     The navigation text belongs to the handle (made once, freed by EPUB3_Close); giving it to
//     EPUB3_Release, or any pointer the layer did not hand out, does nothing.
//   - Nothing in the archive is trusted: every entry is read with a size bound, whatever its
//     header claims; entry names are compared after normalising "." and ".." segments, and a name
//     that would climb above the archive root is not found. Corrupt archives and XML fail
//     cleanly (null results), never crash.
//   - One handle is used by one thread at a time (the program serialises its calls); different
//     handles may be used from different threads. Init and Shutdown only keep a flag.
//
// Package JSON (EPUB3_GetPackageJSON), one object:
//   {"rootUrl": Open's second argument, "packagePath": "OEBPS/content.opf",
//    "packageFolder": "OEBPS/" (empty at the root), "title", "language",
//    "direction": "ltr" | "rtl" | "default" (the spine's page-progression-direction),
//    "spine": [{"idref", "path": path inside the book, "href": path as the manifest writes it,
//               "mediaType", "linear": true|false}]}
// Navigation JSON (EPUB3_LoadNavigationTableJSON with "toc"), nested entries:
//   {"title": the book's title, "children": [{"title", "href": path inside the book with its
//    "#fragment" when there is one, "children": [...]}]}
// The EPUB 3 navigation document's toc nav is used when there is one, else the EPUB 2 NCX.
#pragma once

#if defined(_WIN32)
#define EPUB3_API extern "C" __declspec(dllexport)
#else
#define EPUB3_API extern "C" __attribute__((visibility("default")))
#endif

// Marks the layer initialised. appDir and exePath may be null; flags is not read. Returns 0.
EPUB3_API int EPUB3_Init(const char16_t* appDir, const char16_t* exePath, int flags);
// Opens the book at path; rootUrl (UTF-8, may be null) is kept for the package description.
EPUB3_API void* EPUB3_Open(const char16_t* path, const char* rootUrl);
// The bytes of the entry at relPath (a path inside the book, leading "/" and "./" ignored), with
// *length set to their count and the NUL-terminated media type (from the manifest, else from the
// name's extension, else "application/octet-stream") copied into mime (cut to mimeSize - 1
// bytes). Null when the handle or path is null or the book has no such entry.
EPUB3_API const char* EPUB3_ResourceAtRelativePath(void* handle, const char16_t* relPath,
                                                   int* length, char* mime, int mimeSize);
// The package description (above); null on a null handle.
EPUB3_API const char* EPUB3_GetPackageJSON(void* handle, int* length);
// The table named name ("toc" only); null for other names or when the book has none.
EPUB3_API const char* EPUB3_LoadNavigationTableJSON(void* handle, const char* name, int* length);
// Gives back a buffer of EPUB3_ResourceAtRelativePath or EPUB3_GetPackageJSON.
EPUB3_API void EPUB3_Release(const void* buffer);
// Closes the handle; null is ignored.
EPUB3_API void EPUB3_Close(void* handle);
// Marks the layer finished. Open handles stay valid until closed.
EPUB3_API void EPUB3_Shutdown();

// Entries larger than this are not read (the bound that protects against lying headers).
constexpr long long kEpub3MaxEntryBytes = 256LL * 1024 * 1024;
