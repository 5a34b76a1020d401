// A static Qt links its plugins into the executable; these imports register them before main runs,
// in this order. The launcher needs only the platform integration; this Qt has no ICNS, TGA, TIFF,
// WBMP or WebP plugins (they live in the image-formats module, which it does not include).
#include <QtPlugin>

Q_IMPORT_PLUGIN(QWindowsIntegrationPlugin)
Q_IMPORT_PLUGIN(QICOPlugin)
