#pragma once

#include <QString>

namespace trellum {

// A name the file system can hold, made of a text from the data: '/', '\', NUL, the control
// characters and : * ? " < > | (which other systems' file shares refuse) become '_'; blanks and
// dots at either end are dropped (a name of dots alone would be the folder itself or its parent);
// what is left is cut to 200 bytes of UTF-8 on a character's edge; an empty name becomes "_".
QString safeFileName(const QString& name);

} // namespace trellum
