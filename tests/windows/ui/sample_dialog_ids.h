#pragma once
// The sample dialog of the dialog tests: one control of every kind the
// program's dialogs are built from. Read by the resource compiler too.

#define IDD_TEST_SAMPLE 900
#define IDD_TEST_MISSING 901  // no template has this number

#define IDC_SAMPLE_L_NAME 201
#define IDC_SAMPLE_E_NAME 202
#define IDC_SAMPLE_M_NOTE 203
#define IDC_SAMPLE_CB_FORMAT 204
#define IDC_SAMPLE_RB_FIRST 205
#define IDC_SAMPLE_RB_LAST 206
#define IDC_SAMPLE_L_GROUPS 207
#define IDC_SAMPLE_CB_MODE 208
#define IDC_SAMPLE_SG_ITEMS 209
#define IDC_SAMPLE_TAB 210
#define IDC_SAMPLE_B_FAIL 211
#define IDC_SAMPLE_B_DISABLED 212
#define IDC_SAMPLE_L_HIDDEN 213
#define IDC_SAMPLE_B_ASK 214
