#ifndef STROVEX_PLUGIN_INTERFACE_H
#define STROVEX_PLUGIN_INTERFACE_H
/* The import plug-ins' C interface: the records and the five functions every plug-in exports and the
 * editor binds by name, and ReleaseItems, which a plug-in may export as well. One header for both sides,
 * so the layout cannot drift between them.
 *
 * Calling order per import: LoadFile; when it returned non-zero, SetTools, GetPolylines and FreeMemory.
 * GetFileTypes is asked once when the editor scans its plug-in folder. Memory a plug-in hands out in
 * GetPolylines is released only by the same plug-in; the tool block stays the editor's. No exception
 * leaves an export: failures are reported through the results alone.
 *
 * The operator hears of an import's end once. LoadFile returns 0 when the file cannot be read or the
 * operator cancelled; the plug-in has then said whatever there is to say, and the editor says nothing.
 * GetPolylines with nothing to hand out sets *count to 0 and leaves *items as the editor set it (null),
 * and the editor tells the operator that the file gave nothing to draw. When the plug-in has already
 * told the operator itself why the import ends (a drawing refused after its "Tools" dialog, in its own
 * message box), GetPolylines sets *count to 0 and *items to an address of its own that is no item array
 * (PlugInMarkImportEnded): the editor then ends the import without a message, as after a LoadFile
 * result of 0. FreeMemory with a count of 0 releases nothing, so that address is never read or freed.
 *
 * Giving the items back.
 * - The host ends every import that got past GetPolylines with exactly one FreeMemory(&items, count),
 *   GetPolylines' own outputs (count 0 when there were none). FreeMemory releases the Points of each of
 *   the first count items (a null Points is passed over), then, when count is not 0, the item array.
 *   A host that has only FreeMemory copies every item before that call: the drawing then stands in
 *   memory twice for a moment, once in the plug-in's items and once in the host's copy.
 * - A plug-in that exports ReleaseItems (the host binds it by name when present) takes items back while
 *   the host copies them, so that a huge drawing is never held twice. ReleaseItems(items, count) with
 *   *items pointing at an item of the array GetPolylines returned gives back the count items from
 *   there: their points may be freed, an item given back before is passed over, the array stays. With
 *   *items pointing at records of the host's own, each names the leading points of an item not yet
 *   given back, by that item's Points and the number of its points the host has read and needs no more:
 *   the plug-in may release them at once (their values are lost), the rest of the item stays readable
 *   until the item is given back. Count 0, a null pointer or points no item holds: nothing happens.
 *   The one FreeMemory call still ends the import and releases only what was not given back.
 * The editor, given ReleaseItems, gives each item back once it is copied, and while it splits a long
 * item into polylines it names the points already copied after each piece. */

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* X and Y in millimetres once GetPolylines returns, Y negated so that it grows downward like the
 * editor's documents; Z is the source's value, unscaled, and the editor does not use it. */
typedef struct PlugInPoint {
  double X;
  double Y;
  double Z;
} PlugInPoint;

/* Two or more points: a polyline; exactly one: a drill point; none (Points may be null): skipped. */
typedef struct PlugInItem {
  int32_t ToolNumber; /* a tool number of the editor's tool table */
  uint32_t PointCount;
  PlugInPoint* Points;
} PlugInItem;

/* SetTools receives count tool records back to back, each PlugInToolRecordSize bytes, packed and
 * little-endian exactly as the editor's tool file stores them. */
enum { PlugInToolRecordSize = 85 };

typedef void PlugInFreeMemoryFn(PlugInItem** items, uint32_t count);
typedef const char* PlugInGetFileTypesFn(void);
typedef void PlugInGetPolylinesFn(PlugInItem** items, uint32_t* count);
typedef int32_t PlugInLoadFileFn(const char* fileName, int32_t percent);
typedef void PlugInSetToolsFn(const uint8_t* block, int32_t count);
typedef void PlugInReleaseItemsFn(PlugInItem** items, uint32_t count);

/* GetPolylines' outputs that say the plug-in has told the operator why the import ends (a count of 0 and
 * an address of its own), and the editor's test of them (see above). */
static inline void PlugInMarkImportEnded(PlugInItem** items, uint32_t* count) {
  static PlugInItem ended;
  *count = 0;
  *items = &ended;
}
static inline int PlugInImportEnded(const PlugInItem* items, uint32_t count) { return count == 0 && items != NULL; }

/* The plug-ins build with hidden visibility; only these exports carry this mark. */
#define STROVEX_PLUGIN_EXPORT __attribute__((visibility("default")))

#ifdef STROVEX_BUILDING_PLUGIN
STROVEX_PLUGIN_EXPORT PlugInFreeMemoryFn FreeMemory;
STROVEX_PLUGIN_EXPORT PlugInGetFileTypesFn GetFileTypes;
STROVEX_PLUGIN_EXPORT PlugInGetPolylinesFn GetPolylines;
STROVEX_PLUGIN_EXPORT PlugInLoadFileFn LoadFile;
STROVEX_PLUGIN_EXPORT PlugInSetToolsFn SetTools;
STROVEX_PLUGIN_EXPORT PlugInReleaseItemsFn ReleaseItems;
#endif

#ifdef __cplusplus
}

static_assert(sizeof(PlugInPoint) == 24, "PlugInPoint is three doubles");
static_assert(offsetof(PlugInPoint, X) == 0 && offsetof(PlugInPoint, Y) == 8 && offsetof(PlugInPoint, Z) == 16);
static_assert(sizeof(void*) != 8 || sizeof(PlugInItem) == 16, "PlugInItem is 16 bytes with 64-bit pointers");
static_assert(offsetof(PlugInItem, ToolNumber) == 0 && offsetof(PlugInItem, PointCount) == 4 &&
              offsetof(PlugInItem, Points) == 8);
#endif

#endif
