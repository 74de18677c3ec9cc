"""SMTP relay for the mail tests, on 127.0.0.1.

Modes: starttls (plain port, STARTTLS required before AUTH), ssl (implicit
TLS), plano (no TLS offered at all). AUTH is always required; recipients at
the domain rechazado.test are refused. Every message received is written to
the output folder as mensaje_N.json (what a mail reader sees: the headers as
received, the decoded subject, the envelope, each part with its text) with
its attachments as mensaje_N_adjunto_K.bin. Every command of every session is appended to
eventos.log as "<session> <COMMAND>" lines, plus "<session> FIN" when the
connection closes. When it listens it prints "LISTO <port>".
"""

import argparse
import asyncio
import email
import email.policy
import json
import os
import signal
import socket
import ssl
import threading

from aiosmtpd.controller import Controller
from aiosmtpd.smtp import SMTP, AuthResult


class Registro:
    def __init__(self, carpeta):
        self.ruta = os.path.join(carpeta, "eventos.log")
        self.cerrojo = threading.Lock()

    def anotar(self, sesion, evento):
        with self.cerrojo, open(self.ruta, "a", encoding="utf-8") as f:
            f.write(f"{sesion} {evento}\n")


class SmtpAnotado(SMTP):
    cuenta = 0

    def __init__(self, *args, registro, **kwargs):
        super().__init__(*args, **kwargs)
        SmtpAnotado.cuenta += 1
        self.numero = SmtpAnotado.cuenta
        self.registro = registro

    async def smtp_EHLO(self, arg):
        self.registro.anotar(self.numero, "EHLO")
        return await super().smtp_EHLO(arg)

    async def smtp_STARTTLS(self, arg):
        self.registro.anotar(self.numero, "STARTTLS")
        return await super().smtp_STARTTLS(arg)

    async def smtp_AUTH(self, arg):
        self.registro.anotar(self.numero, "AUTH")
        return await super().smtp_AUTH(arg)

    async def smtp_MAIL(self, arg):
        self.registro.anotar(self.numero, "MAIL")
        return await super().smtp_MAIL(arg)

    async def smtp_DATA(self, arg):
        self.registro.anotar(self.numero, "DATA")
        return await super().smtp_DATA(arg)

    async def smtp_QUIT(self, arg):
        self.registro.anotar(self.numero, "QUIT")
        return await super().smtp_QUIT(arg)

    def connection_lost(self, error):
        self.registro.anotar(self.numero, "FIN")
        super().connection_lost(error)


class Guardar:
    def __init__(self, carpeta):
        self.carpeta = carpeta
        self.cuenta = 0
        self.cerrojo = threading.Lock()

    async def handle_RCPT(self, server, session, envelope, address, rcpt_options):
        if address.endswith("@rechazado.test"):
            return "550 5.1.1 Mailbox unavailable"
        envelope.rcpt_tos.append(address)
        return "250 OK"

    async def handle_DATA(self, server, session, envelope):
        with self.cerrojo:
            self.cuenta += 1
            numero = self.cuenta
        base = os.path.join(self.carpeta, f"mensaje_{numero}")
        mensaje = email.message_from_bytes(envelope.original_content, policy=email.policy.default)
        partes = list(mensaje.iter_parts()) if mensaje.is_multipart() else [mensaje]
        crudos = {}
        for nombre, valor in mensaje.raw_items():
            crudos.setdefault(nombre.lower(), []).append(valor)
        resumen = {
            "cabeceras": crudos,
            "mail_from": envelope.mail_from,
            "rcpt_tos": envelope.rcpt_tos,
            "asunto": str(mensaje["Subject"]),
            "de": str(mensaje["From"]),
            "para": str(mensaje["To"]),
            "tipo": mensaje.get_content_type(),
            "partes": [],
        }
        for k, parte in enumerate(partes):
            datos = {"tipo": parte.get_content_type(), "nombre": parte.get_filename()}
            if parte.get_content_maintype() == "text" and parte.get_filename() is None:
                datos["texto"] = parte.get_content().replace("\r\n", "\n")
            else:
                archivo = f"{base}_adjunto_{k}.bin"
                with open(archivo, "wb") as f:
                    f.write(parte.get_payload(decode=True))
                datos["archivo"] = archivo
            resumen["partes"].append(datos)
        with open(base + ".tmp", "w", encoding="utf-8") as f:
            json.dump(resumen, f, ensure_ascii=False)
        os.replace(base + ".tmp", base + ".json")
        return "250 Message accepted for delivery"


class ControladorAnotado(Controller):
    def __init__(self, *args, registro, **kwargs):
        self.registro = registro
        super().__init__(*args, **kwargs)

    def factory(self):
        return SmtpAnotado(self.handler, registro=self.registro, **self.SMTP_kwargs)


def puerto_libre():
    with socket.socket(socket.AF_INET, socket.SOCK_STREAM) as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def main():
    p = argparse.ArgumentParser()
    p.add_argument("--modo", choices=["starttls", "ssl", "plano"], required=True)
    p.add_argument("--certificado")
    p.add_argument("--clave")
    p.add_argument("--usuario", required=True)
    p.add_argument("--contrasena", required=True)
    p.add_argument("--salida", required=True)
    a = p.parse_args()

    def autenticar(server, session, envelope, mechanism, auth_data):
        valido = (auth_data.login.decode() == a.usuario
                  and auth_data.password.decode() == a.contrasena)
        return AuthResult(success=valido, handled=False)

    contexto = None
    if a.modo != "plano":
        contexto = ssl.create_default_context(ssl.Purpose.CLIENT_AUTH)
        contexto.load_cert_chain(a.certificado, a.clave)
    opciones = dict(authenticator=autenticar, auth_required=True)
    if a.modo == "starttls":
        opciones.update(tls_context=contexto, require_starttls=True)
    elif a.modo == "ssl":
        # The whole session is TLS; aiosmtpd only counts STARTTLS as such.
        opciones.update(ssl_context=contexto, auth_require_tls=False)
    else:
        opciones.update(auth_require_tls=False)

    registro = Registro(a.salida)
    for intento in range(20):
        puerto = puerto_libre()
        controlador = ControladorAnotado(Guardar(a.salida), hostname="127.0.0.1", port=puerto,
                                         registro=registro, **opciones)
        try:
            controlador.start()
            break
        except OSError:
            continue
    else:
        raise SystemExit("sin puerto libre")

    parar = threading.Event()
    signal.signal(signal.SIGTERM, lambda *_: parar.set())
    print(f"LISTO {puerto}", flush=True)
    try:
        # Ends when the test closes our standard input or sends SIGTERM.
        threading.Thread(target=lambda: (os.read(0, 1), parar.set()), daemon=True).start()
        parar.wait()
    finally:
        controlador.stop()


if __name__ == "__main__":
    main()
