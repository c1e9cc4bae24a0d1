#pragma once

// Resource and control identifiers. Windows set a control's identifier as its objectName
// (the decimal number), so tests find controls by the same number.

// --- application, login and registration ---

// Login dialog and its wait window
#define IDD_LOGIN_DIALOG 130
#define IDD_MODELESS 181
#define IDC_LOGIN_REGISTER 1000
#define IDC_LOGIN_USERNAME 1001
#define IDC_LOGIN_PASSWORD 1002
#define IDC_LOGIN_BANNER 1004
#define IDC_LOGIN_LOGIN 1005
#define IDOK 1
#define IDCANCEL 2

// Registration dialog and its wait window
#define IDD_REGISTER_DIALOG 132
#define IDD_REGWAIT_DIALOG 180
#define IDC_REG_RESET 1006
#define IDC_REG_USERNAME 1007
#define IDC_REG_PASSWORD 1008
#define IDC_REG_CONFIRM 1009
#define IDC_REG_NICKNAME 1010
#define IDC_REG_EMAIL 1011
#define IDC_REG_TRUENAME 1012
#define IDC_REG_HEADIMAGE 1013
#define IDC_REG_PHONE 1014
#define IDC_REG_ADDRESS 1015
#define IDC_REG_RECOMMENDER 1016
#define IDC_REG_MALE 1017
#define IDC_REG_FEMALE 1018

// --- main frame, commands and small controls ---

// Main frame: menu, toolbar, accelerators and notification icon share this id
#define IDR_MAINFRAME 128
#define IDC_PANEL_TAB 1020
#define IDD_PAGE_SOFT 189
#define IDD_PAGE_HARD 190
#define IDD_PAGE_GAME 191
#define IDD_PAGE_PROG 192
#define IDD_PAGE_MSGS 193
#define IDD_PAGE_SECH 194
#define IDC_WEB_BROWSER 1027

// Commands of menu 128
#define ID_SAVE_THREAD 57603
#define ID_SAVE_CHAT 32814
#define ID_PRINT_THREAD 57607
#define ID_PREVIEW 57609
#define ID_APP_EXIT 57665
#define ID_ASK 32790
#define ID_ANSWER 32791
#define ID_AWARD_POINTS 32792
#define ID_GET_POINTS 32793
#define ID_SEARCH_THREAD 32794
#define ID_SEND_CHAT 32795
#define ID_MY_QUESTIONS 32796
#define ID_THREADS_JOINED 32797
#define ID_THREADS_SCORED 32798
#define ID_VIEW_TOOLBAR 59392
#define ID_VIEW_STATUS_BAR 59393
#define ID_USER_INFO 32815
#define ID_NET_SETTING 32816
#define ID_FRESH 32807
#define ID_EMAIL 32808
#define ID_ADMIN 32818
#define ID_HOME 32809
#define ID_HELP 32810
#define ID_APP_ABOUT 57664
#define ID_DOWNLOAD 32811

// Context menu of the link-aware rich edit
#define ID_RICH_UNDO 101
#define ID_RICH_CUT 102
#define ID_RICH_COPY 103
#define ID_RICH_PASTE 104
#define ID_RICH_CLEAR 105
#define ID_RICH_SELECTALL 106

// --- side services ---

// Update dialog
#define IDD_UPDATE_DIALOG 244
#define IDC_UPDATE_CURRENT 1161
#define IDC_UPDATE_LATEST 1162
#define IDC_UPDATE_BANNER 1163

// E-mail dialog
#define IDD_EMAIL_DIALOG 241
#define IDC_EMAIL_SUBJECT 1036
#define IDC_EMAIL_NAME 1049
#define IDC_EMAIL_FRIEND 1119
#define IDC_EMAIL_ADDRESS 1122
#define IDC_EMAIL_CONTENT 1123
#define IDC_EMAIL_ATTACHMENTS 1125
#define IDC_EMAIL_TITLE 1126

// Network settings dialog
#define IDD_NETSET_DIALOG 242
#define IDC_NETSET_USERNAME 1007
#define IDC_NETSET_PORT 1049
#define IDC_NETSET_REGION 1124
#define IDC_NETSET_SYSTEM 1127
#define IDC_NETSET_PROXY 1128
#define IDC_NETSET_SERVER 1129
#define IDC_NETSET_PASSWORD 1131
#define IDC_NETSET_TYPE 1132
