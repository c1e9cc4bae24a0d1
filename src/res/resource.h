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

// --- forum: search panel, question and reply dialogs ---

// Search panel (dialog 194)
#define IDC_SECH_ID_GROUP 1092
#define IDC_SECH_KEYWORD_GROUP 1093
#define IDC_SECH_AUTHOR_GROUP 1094
#define IDC_SECH_ID_LABEL 1095
#define IDC_SECH_ID 1096
#define IDC_SECH_BY_ID 1097
#define IDC_SECH_KEYWORD_LABEL 1098
#define IDC_SECH_KEYWORD 1049
#define IDC_SECH_CATEGORY_LABEL 1102
#define IDC_SECH_CATEGORY 1100
#define IDC_SECH_BY_KEYWORD 1101
#define IDC_SECH_AUTHOR_LABEL 1103
#define IDC_SECH_AUTHOR 1099
#define IDC_SECH_BY_AUTHOR 1104
#define IDC_SECH_LIST 1105
#define IDC_SECH_BOARD_LABEL 1114
#define IDC_SECH_FIRST 1106
#define IDC_SECH_PREVIOUS 1107
#define IDC_SECH_CURRENT 1108
#define IDC_SECH_NEXT 1109
#define IDC_SECH_LAST 1110
#define IDC_SECH_PAGE_COUNT 1111
#define IDC_SECH_PAGE_EDIT 1112
#define IDC_SECH_GO_TO 1113
#define IDC_SECH_HIDDEN_PAGE 1170

// Question dialog "Post thread"
#define IDD_ADD_POST 211
#define IDC_POST_TITLE 1036
#define IDC_POST_POINTS 1037
#define IDC_POST_CONTENT 1038
#define IDC_POST_CAPTION 1039

// Reply dialog "Reply Thread"
#define IDD_ADD_REPLY 209
#define IDC_REPLY_CAPTION 1042
#define IDC_REPLY_QUESTION 1044
#define IDC_REPLY_ASKER 1045
#define IDC_REPLY_TEXT 1046

// --- chat and user information ---

// Chat panel (dialog 193)
#define IDC_CHAT_CONVERSATION 1050
#define IDC_CHAT_WINDOW_LABEL 1078
#define IDC_CHAT_MESSAGE 1080
#define IDC_CHAT_WITH_LABEL 1081
#define IDC_CHAT_NICK_LABEL 1082
#define IDC_CHAT_NICK 1083
#define IDC_CHAT_SEND 1085
#define IDC_CHAT_PARTNER 1086
#define IDC_CHAT_RECEIVE 1087
#define IDC_CHAT_HEAD 1088
#define IDC_CHAT_CREDIT_LABEL 1090
#define IDC_CHAT_CREDIT 1091
#define IDC_CHAT_PARTNERS_BAR 200

// Expert information
#define IDD_EXPERT_INFO 223
#define IDC_EXPERT_USERNAME 1051
#define IDC_EXPERT_NICKNAME 1052
#define IDC_EXPERT_HEAD 1053
#define IDC_EXPERT_CREDIT 1054
#define IDC_EXPERT_SPECIALTY 1055
#define IDC_EXPERT_LEVEL 1165

// User information: score row r has its forum, score and level at FIRST + 3r, + 1, + 2
#define IDD_USER_INFO 243
#define IDC_USER_USERNAME 1001
#define IDC_USER_NICKNAME 1134
#define IDC_USER_HEAD 1135
#define IDC_USER_CREDIT 1136
#define IDC_USER_ASK 1137
#define IDC_USER_REPLY 1138
#define IDC_USER_SCORE_FIRST 1139
#define IDC_USER_POINTS 1160
