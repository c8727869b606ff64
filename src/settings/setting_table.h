#pragma once
// The one table of every option: property, file key, type, default, range and
// flags, in file order. The service creates its records from it; nothing else
// should repeat these facts.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "settings/setting_service.h"

namespace zelvar {

struct SettingDefinition {
  TSettingDto* TSettingService::*member;
  std::u16string_view propertyName;
  std::u16string_view xmlKey;
  TypeSettingType type;
  std::int32_t intDefault;
  std::int32_t intMin;
  std::int32_t intMax;
  bool boolDefault;
  std::uint32_t colorDefault;
  std::u16string_view stringDefault;
  bool isTemplate;  // the default is also the factory text (StringDef)
  int fontSize;
  bool needRestart;
  bool readOnly;
  bool hotkeyModifierPart;
};

// The options that exist from construction (needed before any window exists).
inline constexpr std::size_t kEarlySettingCount = 3;
// The 143 options the settings file has always had, then the ones added since.
inline constexpr std::size_t kSettingCount = 143 + 1;

std::span<const SettingDefinition> SettingDefinitions();

// Factory texts of the template options.
inline constexpr std::u16string_view kTooltipClipBoardFmtDefault =
    u"<$ZLV_HDATE>yyyy/mm/dd hh:nn:ss</ZLV_HDATE>(<$ZLV_LEN_CLIPHIST/> chars)<$ZLV_CRLF/>--<$ZLV_CRLF/>"
    u"<$ZLV_CLIPHIST/>";
inline constexpr std::u16string_view kTooltipSnippetFmtDefault =
    u"<$ZLV_IF_MEMO><$ZLV_MEMO/><$ZLV_CRLF/>--<$ZLV_CRLF/></ZLV_IF_MEMO><$ZLV_TEIKEI/>";
inline constexpr std::u16string_view kSnippetRowFmtDefault =
    u"<$ZLV_IF_MEMO><$ZLV_MEMO/></ZLV_IF_MEMO><$ZLV_IFNOT_MEMO><$ZLV_TEIKEI/></ZLV_IFNOT_MEMO>";
inline constexpr std::u16string_view kMainScreenRowFmtDefault = u"  %s:   %s";
inline constexpr std::u16string_view kMainScreenRowFmtEndDefault = u"...   ";
// 1-9, 0, a-z, then the same 36 with "C" and with "S" in front: 108 row keys.
inline constexpr std::u16string_view kMainScreenShortCutKeyDefault =
    u"1,2,3,4,5,6,7,8,9,0,a,b,c,d,e,f,g,h,i,j,k,l,m,n,o,p,q,r,s,t,u,v,w,x,y,z,"
    u"C1,C2,C3,C4,C5,C6,C7,C8,C9,C0,Ca,Cb,Cc,Cd,Ce,Cf,Cg,Ch,Ci,Cj,Ck,Cl,Cm,Cn,Co,Cp,Cq,Cr,Cs,Ct,Cu,Cv,Cw,Cx,Cy,Cz,"
    u"S1,S2,S3,S4,S5,S6,S7,S8,S9,S0,Sa,Sb,Sc,Sd,Se,Sf,Sg,Sh,Si,Sj,Sk,Sl,Sm,Sn,So,Sp,Sq,Sr,Ss,St,Su,Sv,Sw,Sx,Sy,Sz";
inline constexpr std::size_t kMainScreenShortCutKeyCount = 108;

}  // namespace zelvar
