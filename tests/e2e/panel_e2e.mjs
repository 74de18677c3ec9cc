// Browser test of the phone panel: a headless Chromium logs in, opens a stay,
// changes its total, adds and removes a charge and logs out; after each step
// the figures on the page are compared with those stored in the database.
// Usage: node panel_e2e.mjs <panel_e2e_servidor> <chromium>
import { spawn } from 'node:child_process';
import { createInterface } from 'node:readline';
import assert from 'node:assert/strict';
import { chromium } from 'playwright-core';

const [servidorBin, chromiumBin] = process.argv.slice(2);
const CLAVE = 'clave-e2e-del-panel';

const servidor = spawn(servidorBin, [], { stdio: ['pipe', 'pipe', 'inherit'] });
const lineas = createInterface({ input: servidor.stdout });
const pendientes = [];
lineas.on('line', (l) => pendientes.shift()?.(JSON.parse(l)));
const leerLinea = () => new Promise((ok) => pendientes.push(ok));
const estado = async () => {
  const p = leerLinea();
  servidor.stdin.write('estado\n');
  return p;
};

let navegador;
let fallos = 0;
let pasados = 0;
const paso = async (nombre, fn) => {
  try {
    await fn();
    pasados++;
    console.log(`ok - ${nombre}`);
  } catch (e) {
    fallos++;
    console.log(`FALLO - ${nombre}\n${e.stack}`);
    throw e;
  }
};

try {
  const { url, reserva } = await leerLinea();
  assert.match(url, /^http:\/\/127\.0\.0\.1:\d+$/);
  navegador = await chromium.launch({
    executablePath: chromiumBin,
    headless: true,
    args: ['--no-sandbox'],
  });
  const pagina = await navegador.newPage();
  const saldo = async () => (await pagina.locator('section p').first().textContent()).trim();

  await paso('la página de ingreso pide la contraseña', async () => {
    await pagina.goto(url + '/');
    assert.equal(await pagina.title(), 'Acceder');
  });

  await paso('ingresar muestra la lista de reservas', async () => {
    await pagina.fill('input[name=clave]', CLAVE);
    await pagina.click('button:has-text("Ingresar")');
    await pagina.waitForURL(url + '/');
    assert.equal(await pagina.title(), 'Reservas');
    const texto = await pagina.locator('main').textContent();
    assert.ok(texto.includes('Habitación 201 — CHECK-IN'), texto);
    assert.ok(texto.includes('Marta Ríos'), texto);
    assert.ok(texto.includes('Importe: $ 2.500,00'), texto);
  });

  await paso('abrir la estadía muestra su saldo y su total', async () => {
    await pagina.click('a:has-text("Ver y gestionar")');
    await pagina.waitForURL(`${url}/reserva?id=${reserva}`);
    assert.equal(await pagina.title(), 'Reserva');
    assert.equal(await saldo(), 'Saldo: $ 2.500,00');
    assert.equal(await pagina.inputValue('input[name=total]'), '2500,00');
  });

  await paso('cambiar el total', async () => {
    await pagina.fill('input[name=total]', '3000');
    await pagina.click('button:has-text("Actualizar importe total")');
    await pagina.waitForURL(`${url}/reserva?id=${reserva}`);
    assert.equal(await saldo(), 'Saldo: $ 3.000,00');
    assert.equal(await pagina.inputValue('input[name=total]'), '3000,00');
    const db = await estado();
    assert.equal(db.total_centavos, 300000);
    assert.deepEqual(db.auditoria, ['CAMBIO_TOTAL_MOVIL']);
  });

  await paso('agregar un cargo', async () => {
    await pagina.fill('input[name=descripcion]', 'Cena <especial>');
    await pagina.fill('input[name=importe]', '450,50');
    await pagina.click('button:has-text("Agregar cargo")');
    await pagina.waitForURL(`${url}/reserva?id=${reserva}`);
    assert.equal(await saldo(), 'Saldo: $ 3.450,50');
    const cargos = await pagina.locator('section', { has: pagina.locator('button:has-text("Quitar cargo")') }).allTextContents();
    assert.deepEqual(cargos.map((t) => t.replace('Quitar cargo', '').trim()), ['Cena <especial> · $ 450,50']);
    const db = await estado();
    assert.equal(db.total_centavos, 345050);
    assert.deepEqual(db.cargos, [{ descripcion: 'Cena <especial>', importe_centavos: 45050 }]);
  });

  await paso('quitar el cargo', async () => {
    await pagina.click('button:has-text("Quitar cargo")');
    await pagina.waitForURL(`${url}/reserva?id=${reserva}`);
    assert.equal(await saldo(), 'Saldo: $ 3.000,00');
    assert.equal(await pagina.locator('button:has-text("Quitar cargo")').count(), 0);
    const db = await estado();
    assert.equal(db.total_centavos, 300000);
    assert.deepEqual(db.cargos, []);
    assert.deepEqual(db.auditoria, ['CAMBIO_TOTAL_MOVIL', 'AGREGAR_CARGO_MOVIL', 'QUITAR_CARGO_MOVIL']);
  });

  await paso('salir cierra la sesión', async () => {
    await pagina.click('a:has-text("← Volver")');
    await pagina.click('a:has-text("Salir")');
    assert.equal(await pagina.title(), 'Salir');
    await pagina.click('button:has-text("Cerrar sesión")');
    await pagina.waitForURL(url + '/');
    assert.equal(await pagina.title(), 'Acceder');
    const cookies = await pagina.context().cookies();
    assert.equal(cookies.filter((c) => c.name === 'hotel_session' && c.value).length, 0);
    await pagina.goto(`${url}/reserva?id=${reserva}`);
    assert.equal(await pagina.title(), 'Acceder');
  });
} catch (e) {
  if (!fallos) console.log(`FALLO - preparación\n${e.stack}`);
  fallos = Math.max(fallos, 1);
} finally {
  await navegador?.close();
  servidor.stdin.write('fin\n');
  servidor.stdin.end();
}
console.log(`${pasados} passed, ${fallos} failed`);
process.exitCode = fallos ? 1 : 0;
