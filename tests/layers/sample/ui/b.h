// comment
#include "ui/a.h"
#include "rtl/text.h"
inline QObject* Field(QObject* d) { return d->findChild<QObject*>(QStringLiteral("x")); }
inline const char* list = "treeView";
// With no name given, findChild matches any QObject descendant, whatever it is called.
inline QObject* AnyField(QObject* d) { return d->findChild<QObject*>(); } // "treeView" told of
