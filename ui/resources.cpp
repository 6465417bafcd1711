// The program's compiled-in resources (the icon), registered once; a
// static library's resources are not registered by themselves.
#include <QtGlobal>

void QuendrikInitResources() { Q_INIT_RESOURCE(quendrik); }
