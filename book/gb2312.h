#pragma once
#include <QString>

// Replaces every GB2312_MARK followed by four lower-case hexadecimal digits
// (what text_hook_gb2312 writes) by the GB 2312 character of those two bytes.
// Marks without four digits stay as they are.
QString decodeGb2312Marks(const QString& text);
