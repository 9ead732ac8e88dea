#include "net/sarnelle.h"

namespace Sarnelle {

void Connect() { Client::instance().ConnectToServer(); }

}  // namespace Sarnelle
