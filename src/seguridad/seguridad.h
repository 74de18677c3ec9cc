#pragma once
// Accounts and permissions in one include for the screens.
#include "seguridad/catalogo_permisos.h"
#include "seguridad/guardias.h"
#include "seguridad/permisos.h"
#include "seguridad/usuario.h"
#include "seguridad/usuarios.h"
#include "seguridad/usuarios_db.h"
