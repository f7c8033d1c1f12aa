#pragma once
// The fixed words of a DXF file that the readers compare group values with. A value matches a keyword
// only when both texts are equal byte for byte: same length, same letter case, no blanks trimmed. The
// header variable names live in the header section's table of variables, the entity names in the entity
// factory's table.

#include <string_view>

namespace strovex::DxfKeyword {

// Section and file words.
inline constexpr std::string_view Blocks = "BLOCKS";
inline constexpr std::string_view EndSec = "ENDSEC";
inline constexpr std::string_view Eof = "EOF";
inline constexpr std::string_view Entities = "ENTITIES";
inline constexpr std::string_view Header = "HEADER";
inline constexpr std::string_view Section = "SECTION";
inline constexpr std::string_view Table = "TABLE";
inline constexpr std::string_view Tables = "TABLES";

// Table names (group 2 after a TABLE group) and the words of their entries (group 0).
inline constexpr std::string_view Layer = "LAYER";
inline constexpr std::string_view Ltype = "LTYPE";
inline constexpr std::string_view Style = "STYLE";
inline constexpr std::string_view View = "VIEW";
inline constexpr std::string_view Vport = "VPORT";
inline constexpr std::string_view Ucs = "UCS";
inline constexpr std::string_view EndTab = "ENDTAB";

// Block and sequence words.
inline constexpr std::string_view Block = "BLOCK";
inline constexpr std::string_view EndBlk = "ENDBLK";
inline constexpr std::string_view Vertex = "VERTEX";
inline constexpr std::string_view SeqEnd = "SEQEND";
// The attribute record of an INSERT's sequence as this reader names it, and the name DXF writers give it;
// records of the second name are passed over.
inline constexpr std::string_view Attribute = "ATTRIBUTE";
inline constexpr std::string_view Attrib = "ATTRIB";

}  // namespace strovex::DxfKeyword
