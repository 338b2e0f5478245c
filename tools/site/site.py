#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 Ballistics maintainers
# SPDX-License-Identifier: GPL-3.0-or-later
"""The teacher's guide as a web page, and the downloads page around the downloads.

  site.py guide --source docs/teachers-guide-ru.md --out DIR [--homepage URL]
      DIR/teachers-guide-ru.html and DIR/pictures/ with the pictures it shows; on screen it
      leads back to the downloads page and to the guide's PDF beside it, which is this page
      printed (the links are not printed).
  site.py page --out DIR --version V --source-dir ROOT --guide DIR --icon PNG
               [--download FILE]... [--material FILE]... [--homepage URL]
      DIR/index.html, the downloads page, with the downloads, the guide (its HTML and PDF
      from --guide), the teaching material, the licence and SHA256SUMS copied beside it, and
      DIR/favicon.ico, the program's icon as the build's icon tool draws it (--icon, its PNG),
      which both pages name.

The Markdown is rendered by python3-markdown. Every link is relative and nothing is loaded
from elsewhere, so the folder works from a USB stick, a school's web server or any static
host as it is.
"""
import argparse
import hashlib
import html
import os
import re
import shutil
import sys

try:
    import markdown
    import markdown.extensions.toc
except ImportError:
    sys.exit("site.py: the Python module markdown is missing (Debian: apt-get install python3-markdown)")

GUIDE_NAME = "teachers-guide-ru"
# The page's two pictures from the runner, with their descriptions.
PICTURES = [
    ("demonstration.png", "Демонстрация: бомба, сброшенная на верном расстоянии, попадает в дом"),
    ("solution.png", "Лист решения с формулами и чертежом пути бомбы"),
]
# The teaching material the lesson tools make, by file name.
MATERIAL_TITLES = {
    "worksheet-ru.pdf": "Лист заданий для учеников: условие задачи, карточки вариантов и карточки-подсказки",
    "answers-ru.pdf": "Ответы к листу заданий (для учителя)",
    "variants.html": "Проверка вариантов: ученик выбирает свой вариант, вводит ответ и узнаёт, верен ли он",
}
CHECKER = "variants.html"

STYLE = """
  :root { color-scheme: light; }
  body { margin: 0; background: #fff; color: #1a1a1a; font: 17px/1.5 system-ui, -apple-system,
         "Segoe UI", Roboto, "DejaVu Sans", sans-serif; }
  main, header, footer { max-width: 62rem; margin: 0 auto; padding: 0 1rem; }
  header { padding-top: 1rem; }
  h1 { font-size: 1.8rem; line-height: 1.25; margin: 0.5rem 0 1rem; }
  h2 { font-size: 1.35rem; margin: 2rem 0 0.75rem; border-bottom: 1px solid #ccc; }
  h3 { font-size: 1.1rem; margin: 1.5rem 0 0.5rem; }
  a { color: #0645ad; }
  a:visited { color: #5a3696; }
  img { max-width: 100%; height: auto; }
  figure { margin: 0; }
  figcaption { font-size: 0.9rem; color: #444; }
  .pictures { display: grid; grid-template-columns: repeat(auto-fit, minmax(16rem, 1fr));
              gap: 1rem; margin: 1rem 0; }
  .open { display: inline-block; margin: 0.5rem 0 1rem; padding: 0.7rem 1.3rem;
          border-radius: 0.4rem; background: #0b5394; color: #fff; font-size: 1.15rem;
          font-weight: bold; text-decoration: none; }
  .open:visited { color: #fff; }
  .open:hover, .open:focus { background: #073763; }
  code { font-family: "DejaVu Sans Mono", Consolas, monospace; font-size: 0.9em; }
  .sum { font-size: 0.8rem; }
  td.sum-cell { min-width: 16rem; }
  td code { overflow-wrap: anywhere; }
  .scroll { overflow-x: auto; }
  .contents ol { columns: 2 18rem; margin: 0.5rem 0 1rem; }
  table { border-collapse: collapse; width: 100%; margin: 0.5rem 0 1rem; }
  th, td { border: 1px solid #bbb; padding: 0.35rem 0.5rem; text-align: left; vertical-align: top; }
  th { background: #eef2f7; }
  blockquote { margin: 1rem 0; padding: 0.25rem 1rem; border-left: 4px solid #bbb; color: #333; }
  nav { font-size: 0.95rem; margin: 0.5rem 0; }
  footer { margin-top: 2rem; padding-bottom: 2rem; font-size: 0.9rem; color: #444; }
  /* Phones: the downloads table becomes one card per file. */
  @media (max-width: 40rem) {
    body { font-size: 16px; }
    table.downloads, table.downloads tbody, table.downloads tr, table.downloads td {
      display: block; width: auto; }
    table.downloads thead { display: none; }
    table.downloads tr { border: 1px solid #bbb; margin-bottom: 0.75rem; }
    table.downloads td { border: 0; border-top: 1px solid #ddd; }
    table.downloads td::before { content: attr(data-label) ": "; font-weight: bold; }
    table.downloads td:first-child { border-top: 0; }
  }
  @page { size: A4; margin: 16mm 16mm 18mm; }
  @media print {
    body { font-size: 11pt; }
    main, header, footer { max-width: none; padding: 0; }
    .open, nav { display: none; }
    a { color: inherit; }
    h2, h3 { break-after: avoid; }
    p:has(+ .scroll) { break-after: avoid; }  /* a table's lead-in stays with it */
    .contents { break-after: page; }
    figure, img, tr { break-inside: avoid; }
    .scroll { overflow: visible; }
  }
"""


ICON_NAME = "favicon.ico"
# Named by the pages of the site, so that a browser asks for the icon beside them rather than
# at the root of the server.
ICON_LINK = f'<link rel="icon" href="{ICON_NAME}">\n'


def page(title, body, lang="ru", icon=False):
    return (
        "<!doctype html>\n"
        "<!--\n  SPDX-FileCopyrightText: 2026 Ballistics maintainers\n"
        "  SPDX-License-Identifier: GPL-3.0-or-later\n-->\n"
        f'<html lang="{lang}">\n<head>\n<meta charset="utf-8">\n'
        '<meta name="viewport" content="width=device-width, initial-scale=1">\n'
        f"{ICON_LINK if icon else ''}"
        f"<title>{html.escape(title)}</title>\n<style>{STYLE}</style>\n</head>\n<body>\n"
        f"{body}\n</body>\n</html>\n"
    )


def short_slug(value, separator):
    """A heading's id: its first words, short enough that a printed PDF keeps it as a named place
    (Chromium writes a link's target into the PDF percent-encoded, and a PDF name is at most 127
    bytes long)."""
    return markdown.extensions.toc.slugify_unicode(value, separator)[:18].strip(separator)


def write_icon(png_path, out):
    """DIR/favicon.ico: the PNG as it is, in an icon file of one picture."""
    width, height = png_size(png_path)
    if not (0 < width <= 256 and 0 < height <= 256):
        sys.exit(f"site.py: the icon {png_path} is {width}x{height}; an icon is at most 256x256")
    with open(png_path, "rb") as f:
        picture = f.read()
    # ICONDIR (reserved, type 1 = icon, one picture), then its ICONDIRENTRY (a size of 256 is
    # written as 0; no palette; 1 plane; 32 bits), then the PNG at offset 22.
    header = (b"\0\0\1\0\1\0" + bytes([width % 256, height % 256, 0, 0]) + (1).to_bytes(2, "little")
              + (32).to_bytes(2, "little") + len(picture).to_bytes(4, "little") + (22).to_bytes(4, "little"))
    with open(os.path.join(out, ICON_NAME), "wb") as f:
        f.write(header + picture)


def name_icon(page_path):
    """The page names the site's icon in its head."""
    with open(page_path, encoding="utf-8") as f:
        text = f.read()
    if ICON_LINK not in text:
        text = text.replace("<title>", ICON_LINK + "<title>", 1)
    with open(page_path, "w", encoding="utf-8") as f:
        f.write(text)


def render_markdown(text):
    # Wide tables scroll on their own on a phone instead of widening the page.
    rendered = markdown.markdown(text, extensions=["tables", "toc"], output_format="html",
                                 extension_configs={"toc": {"slugify": short_slug}})
    # Each such region is named after the heading above it, so that their names differ.
    parts = re.split(r"(<table>.*?</table>)", rendered, flags=re.S)
    heading = "Таблица"
    used = {}
    for i, part in enumerate(parts):
        if part.startswith("<table>"):
            used[heading] = used.get(heading, 0) + 1
            label = html.escape(heading + (f" ({used[heading]})" if used[heading] > 1 else ""), quote=True)
            parts[i] = f'<div class="scroll" tabindex="0" role="region" aria-label="{label}">{part}</div>'
        else:
            headings = re.findall(r"<h[1-6][^>]*>(.*?)</h[1-6]>", part, flags=re.S)
            if headings:
                heading = "Таблица: " + re.sub(r"<[^>]+>", "", headings[-1])
    return "".join(parts)


def contents(text):
    """The guide's table of contents: a link to each of its ## sections."""
    md = markdown.Markdown(extensions=["toc"],
                           extension_configs={"toc": {"slugify": short_slug}})
    md.convert(text)
    items = []
    for top in md.toc_tokens:
        for heading in top["children"] if top["level"] == 1 else [top]:
            items.append(f'<li><a href="#{heading["id"]}">{heading["name"]}</a></li>')
    return ('<section class="contents" aria-labelledby="contents">\n<h2 id="contents">Содержание</h2>\n<ol>\n'
            + "\n".join(items) + "\n</ol>\n</section>\n")


def fault_report_paragraph(homepage):
    if homepage:
        return ("О других ошибках сообщайте разработчикам программы через её домашнюю страницу "
                f"<{homepage}>; к сообщению полезно приложить версию (она есть в имени скачанного файла).")
    return None


def guide_markdown(source, homepage):
    """The guide's Markdown, its fault report naming the homepage when there is one."""
    with open(source, encoding="utf-8") as f:
        text = f.read()
    text = re.sub(r"\A<!--.*?-->\s*", "", text, flags=re.S)  # the licence comment
    replacement = fault_report_paragraph(homepage)
    if replacement is not None:
        # The paragraph after the fault-report comment says where to report when there is no
        # homepage; with one, the homepage takes its place.
        text, count = re.subn(r"(<!-- fault-report -->\n)(?:.+\n)+", lambda m: m.group(1) + replacement + "\n",
                              text)
        if count != 1:
            sys.exit(f"site.py: {source} has no paragraph after <!-- fault-report -->")
    return text


def section(markdown_text, heading):
    """The part of the Markdown under the ## heading, up to the next one."""
    match = re.search(r"^## " + re.escape(heading) + r"\n(.*?)(?=^## |\Z)", markdown_text, flags=re.S | re.M)
    if match is None:
        sys.exit(f"site.py: the guide has no section '## {heading}'")
    return match.group(1)


def picture_names(markdown_text):
    return sorted(set(re.findall(r"!\[[^\]]*\]\(pictures/([^)\s]+)\)", markdown_text)))


def copy_pictures(names, source_dir, out):
    os.makedirs(os.path.join(out, "pictures"), exist_ok=True)
    for name in names:
        shutil.copyfile(os.path.join(source_dir, "docs", "pictures", name), os.path.join(out, "pictures", name))


def make_guide(args):
    text = guide_markdown(args.source, args.homepage)
    title_match = re.search(r"^# (.+)$", text, flags=re.M)
    title = title_match.group(1) if title_match else "Руководство для учителя"
    nav = ('<header><nav aria-label="Навигация"><a href="index.html">← Страница загрузок</a> · '
           f'<a href="{GUIDE_NAME}.pdf">это руководство в PDF</a> · '
           '<a href="ballistics.html">открыть программу</a></nav></header>\n')
    rendered = render_markdown(text)
    # The contents stand before the first section, below the introduction.
    first = rendered.find("<h2")
    if first < 0:
        sys.exit(f"site.py: {args.source} has no ## section")
    rendered = rendered[:first] + contents(text) + rendered[first:]
    body = nav + "<main>\n" + rendered + "\n</main>"
    os.makedirs(args.out, exist_ok=True)
    with open(os.path.join(args.out, GUIDE_NAME + ".html"), "w", encoding="utf-8") as f:
        f.write(page(title, body))
    copy_pictures(picture_names(text), os.path.dirname(os.path.dirname(os.path.abspath(args.source))), args.out)


def png_size(path):
    """(width, height) from a PNG's header."""
    with open(path, "rb") as f:
        header = f.read(24)
    if header[:8] != b"\x89PNG\r\n\x1a\n":
        sys.exit(f"site.py: {path} is no PNG")
    return int.from_bytes(header[16:20], "big"), int.from_bytes(header[20:24], "big")


def human_size(size):
    if size < 1024 * 1024:
        value, unit = size / 1024, "КБ"
    else:
        value, unit = size / (1024 * 1024), "МБ"
    return f"{value:.1f}".replace(".", ",") + " " + unit


def sha256(path):
    digest = hashlib.sha256()
    with open(path, "rb") as f:
        for block in iter(lambda: f.read(1 << 20), b""):
            digest.update(block)
    return digest.hexdigest()


def browser_floor(source_dir):
    """{browser: oldest version} the page runs in: the newest of each column of
    web/browser-floor.txt (what the page needs, and which version first had it)."""
    with open(os.path.join(source_dir, "web", "browser-floor.txt"), encoding="utf-8") as f:
        lines = f.read().splitlines()
    header = next(line for line in lines if line.startswith("# feature"))[2:].split()[1:]
    oldest = {}
    for line in lines:
        if not line.strip() or line.startswith("#"):
            continue
        versions = line.split()[1:]
        if len(versions) != len(header):
            sys.exit(f"site.py: web/browser-floor.txt: '{line}' does not give {len(header)} versions")
        for browser, version in zip(header, versions):
            if browser not in oldest or float(version) > float(oldest[browser]):
                oldest[browser] = version
    return oldest


def oldest_glibc(source_dir):
    """The glibc the release check holds the Linux packages to (packaging/check-symbols)."""
    with open(os.path.join(source_dir, "packaging", "check-symbols"), encoding="utf-8") as f:
        match = re.search(r"\[GLIBC\]=([0-9.]+)", f.read())
    if match is None:
        sys.exit("site.py: packaging/check-symbols names no glibc")
    return match.group(1)


def browsers_text(oldest):
    return ", ".join(f"{name} {version}" for name, version in oldest.items()) + " и новее"


def describe_download(name, version, floor):
    """(for which systems, how to start it) of a download, by its name."""
    code = lambda text: f"<code>{html.escape(text)}</code>"
    if name == "ballistics.html":
        return (f"Браузер на компьютере, планшете или телефоне: {browsers_text(floor['browsers'])}",
                "Открыть двойным щелчком (или кнопкой «Открыть в браузере» выше); устанавливать не нужно")
    if name.endswith(".zip"):
        systems = ("Windows 7, 8, 8.1, 10 и 11, 64-разрядная" if "x86_64" in name
                   else "Windows 7, 8, 8.1 и 10, 32-разрядная (работает и в 64-разрядной)")
        return (systems,
                f"Распаковать («Извлечь все…») и дважды щёлкнуть {code('ballistics.exe')}; в архиве же руководство "
                "и рабочие листы")
    if name.endswith(".deb"):
        return (f"Astra Linux 1.7 и 1.8, Debian 11, Ubuntu 20.04, Linux Mint 20 и новее, другие системы "
                f"с пакетами .deb и glibc {floor['glibc']} и новее",
                f"{code('sudo apt install ./' + name)}, затем «Баллистика» в меню")
    if name.endswith(".rpm"):
        return (f"РЕД ОС 7.3 и 8, Альт 10 и 11 и новее, другие системы с пакетами .rpm и glibc "
                f"{floor['glibc']} и новее",
                f"{code('sudo dnf install ./' + name)} (в Альт — {code('sudo apt-get install ./' + name)}), "
                "затем «Баллистика» в меню")
    if name.endswith(".tar.gz"):
        return ("Исходный код всех версий программы",
                f"Распаковать; как собрать, сказано в {code('README.md')} внутри")
    return ("", "")


def place(source, out):
    """Copies a file into the site under its own name."""
    target = os.path.join(out, os.path.basename(source))
    shutil.copyfile(source, target)
    return os.path.basename(target)


def unlink_missing(page_path, out):
    """A link of the page to a file of the folder that is not there becomes plain text."""
    with open(page_path, encoding="utf-8") as f:
        text = f.read()

    def check(match):
        target = html.unescape(match.group(1)).split("#")[0]
        if not target or re.match(r"^[a-z][a-z0-9+.-]*:", target, flags=re.I) or os.path.exists(
                os.path.join(out, target)):
            return match.group(0)
        print(f"site.py: warning: {os.path.basename(page_path)} links {target}, which is not in the folder: "
              "shown without its link", file=sys.stderr)
        return match.group(2)

    text = re.sub(r'<a href="([^"]*)">(.*?)</a>', check, text, flags=re.S)
    with open(page_path, "w", encoding="utf-8") as f:
        f.write(text)


def make_page(args):
    out = args.out
    # The folder is made afresh; one that holds something else is left alone.
    if os.path.isdir(out) and os.listdir(out):
        if not os.path.isfile(os.path.join(out, "index.html")):
            sys.exit(f"site.py: {out} holds files but no downloads page: give an empty or new folder")
        shutil.rmtree(out)
    os.makedirs(out)
    guide_html = os.path.join(args.guide, GUIDE_NAME + ".html")
    guide_pdf = os.path.join(args.guide, GUIDE_NAME + ".pdf")
    for required in (guide_html, guide_pdf):
        if not os.path.isfile(required):
            sys.exit(f"site.py: {required} is missing: render the guide first (site.py guide)")
    downloads = [place(d, out) for d in args.download]
    if "ballistics.html" not in downloads:
        sys.exit("site.py: the page ballistics.html is not among the downloads")
    # The known material in its own order (the worksheet before its answers), then the rest.
    known = list(MATERIAL_TITLES)
    materials = sorted((place(m, out) for m in args.material),
                       key=lambda n: (known.index(n) if n in known else len(known), n))
    place(guide_html, out)
    place(guide_pdf, out)
    write_icon(args.icon, out)
    name_icon(os.path.join(out, GUIDE_NAME + ".html"))
    if CHECKER in materials:
        name_icon(os.path.join(out, CHECKER))
    guide_text = guide_markdown(os.path.join(args.source_dir, "docs", GUIDE_NAME + ".md"), args.homepage)
    copy_pictures(sorted(set(picture_names(guide_text)) | {p for p, _ in PICTURES}), args.source_dir, out)
    shutil.copyfile(os.path.join(args.source_dir, "LICENSE"), os.path.join(out, "LICENSE.txt"))

    sums = "".join(f"{sha256(os.path.join(out, n))}  {n}\n"
                   for n in downloads + [GUIDE_NAME + ".pdf"] + materials)
    with open(os.path.join(out, "SHA256SUMS"), "w", encoding="utf-8") as f:
        f.write(sums)

    floor = {"browsers": browser_floor(args.source_dir), "glibc": oldest_glibc(args.source_dir)}
    rows = []
    for name in downloads:
        path = os.path.join(out, name)
        size = os.path.getsize(path)
        systems, start = describe_download(name, args.version, floor)
        digest = sha256(path)
        rows.append(
            "<tr>"
            f'<td data-label="Файл"><a href="{html.escape(name)}" download>{html.escape(name)}</a></td>'
            f'<td data-label="Для каких систем">{html.escape(systems)}</td>'
            f'<td data-label="Размер" class="size" data-bytes="{size}">{human_size(size)}</td>'
            f'<td data-label="SHA-256" class="sum-cell"><code class="sum">{digest[:32]}<wbr>{digest[32:]}</code></td>'
            f'<td data-label="Как запустить">{start}</td>'
            "</tr>")
    material_items = [
        f'<li><a href="{GUIDE_NAME}.html">Руководство для учителя</a> (веб-страница) и '
        f'<a href="{GUIDE_NAME}.pdf">то же в PDF</a> (<span class="size" data-bytes="{os.path.getsize(guide_pdf)}">'
        f'{human_size(os.path.getsize(guide_pdf))}</span>) для печати</li>'
    ]
    for name in materials:
        title = MATERIAL_TITLES.get(name, name)
        size = human_size(os.path.getsize(os.path.join(out, name)))
        kind = "веб-страница, работает без интернета" if name.endswith(".html") else "PDF"
        material_items.append(f'<li><a href="{html.escape(name)}">{html.escape(title)}</a> '
                              f'(<span class="size" data-bytes="{os.path.getsize(os.path.join(out, name))}">'
                              f'{kind}, {size}</span>)</li>')
    figures = []
    for name, caption in PICTURES:
        width, height = png_size(os.path.join(out, "pictures", name))
        figures.append(f'<figure><img src="pictures/{name}" alt="{html.escape(caption)}" width="{width}" '
                       f'height="{height}"><figcaption>{html.escape(caption)}</figcaption></figure>')
    pictures = "\n".join(figures)
    troubles = render_markdown(section(guide_text, "Если что-то не работает"))
    checker_button = (f'<a class="open" href="{CHECKER}">Проверка вариантов</a>' if CHECKER in materials else "")
    deb = next((n for n in downloads if n.endswith(".deb")), None)
    rpm = next((n for n in downloads if n.endswith(".rpm")), None)
    zips = {arch: next((n for n in downloads if n.endswith(f"-{arch}.zip")), None) for arch in ("x86_64", "i686")}
    systems = [
        ("Astra Linux (SE, CE)", "1.7, 1.8 и новее", deb),
        ("Debian, Ubuntu, Linux Mint", "Debian 11, Ubuntu 20.04, Mint 20 и новее", deb),
        ("РЕД ОС", "7.3, 8 и новее", rpm),
        ("Альт (Рабочая станция, Школьный, Образование)", "10, 11 и новее", rpm),
        ("Другой Linux для 64-разрядных компьютеров", f"с glibc {floor['glibc']} и новее", deb or rpm),
        ("Windows, 64-разрядная", "7, 8, 8.1, 10, 11", zips["x86_64"]),
        ("Windows, 32-разрядная (процессор с SSE2)", "7, 8, 8.1, 10", zips["i686"]),
        ("Любая система с браузером", browsers_text(floor["browsers"]), "ballistics.html"),
    ]
    system_rows = []
    for system, versions, name in systems:
        if name is None:  # not built here: the page runs there too
            name = "ballistics.html"
        download = "" if name == "ballistics.html" else " download"
        take = f'<a href="{html.escape(name)}"{download}>{html.escape(name)}</a>'
        system_rows.append(f"<tr><td>{html.escape(system)}</td><td>{html.escape(versions)}</td><td>{take}</td></tr>")
    tarball = f"ballistics-{args.version}.tar.gz"
    source_link = (f'<a href="{tarball}">{tarball}</a>' if tarball in downloads
                   else f"<code>{tarball}</code>")

    body = f"""<header>
<h1>«Баллистика» — программа для урока физики</h1>
</header>
<main>
<p>«Баллистика» строится вокруг одной задачи из школьного задачника: пикирующий самолёт должен
сбросить бомбу так, чтобы она попала в дом. На каком расстоянии от дома её сбросить? Программа
даёт условие задачи, показывает решение с формулами, демонстрирует полёт бомбы при верном
ответе, позволяет ученикам проверить собственный ответ и предлагает игру со счётом. Все её тексты
на русском языке; интернет и учётные записи ей не нужны.</p>
<p><a class="open" href="ballistics.html">Открыть в браузере</a>
{checker_button}</p>
<div class="pictures">
{pictures}
</div>

<h2 id="downloads">Скачать</h2>
<p>Версия {html.escape(args.version)}. Программа одна и та же во всех видах; выберите тот, что
подходит вашему компьютеру. Контрольные суммы всех файлов — в <a href="SHA256SUMS">SHA256SUMS</a>
(проверка в Linux: <code>sha256sum -c --ignore-missing SHA256SUMS</code> в папке со скачанными
файлами; в строке каждого из них должно быть «ЦЕЛ» или «OK»).</p>
<div class="scroll" tabindex="0" role="region" aria-label="Таблица загрузок">
<table class="downloads">
<thead><tr><th scope="col">Файл</th><th scope="col">Для каких систем</th><th scope="col">Размер</th>
<th scope="col">SHA-256</th><th scope="col">Как запустить</th></tr></thead>
<tbody>
{chr(10).join(rows)}
</tbody>
</table>
</div>

<h2 id="systems">Что где работает</h2>
<div class="scroll" tabindex="0" role="region" aria-label="Таблица систем">
<table class="systems">
<thead><tr><th scope="col">Система</th><th scope="col">Версии</th><th scope="col">Что скачать</th></tr></thead>
<tbody>
{chr(10).join(system_rows)}
</tbody>
</table>
</div>

<h2 id="material">Материалы для учителя</h2>
<ul>
{chr(10).join(material_items)}
</ul>

<h2 id="troubles">Если что-то не работает</h2>
{troubles}

<h2 id="licence">Лицензия и исходный код</h2>
<p>«Баллистика» — свободная программа: её можно копировать на все школьные компьютеры,
раздавать ученикам и выкладывать на школьный сайт на условиях
<a href="LICENSE.txt">GNU GPL версии 3 или более поздней</a>. Исходный код — в архиве
{source_link}.</p>

<section lang="en" aria-labelledby="english">
<h2 id="english">In English</h2>
<p>Ballistics is a lesson program for a school physics class, built around one textbook
problem: where must a diving plane release its bomb to hit a house? It states the problem, shows
the worked solution, animates the dive and lets pupils try their own answer. All its texts are in
Russian. Use <a href="ballistics.html">the web page</a> in any browser, or take the program for
your system from the table above; the teacher's guide is in Russian. Free software under the
<a href="LICENSE.txt">GPL, version 3 or later</a>.</p>
</section>
</main>
<footer><p>Баллистика {html.escape(args.version)}. Эту папку можно открыть с флешки или
выложить на любой веб-сервер как есть: все ссылки ведут к файлам рядом.</p></footer>"""
    with open(os.path.join(out, "index.html"), "w", encoding="utf-8") as f:
        f.write(page("Баллистика — программа для урока физики", body, icon=True))
    # Only now is the folder whole, the downloads page included, which the guide links first.
    unlink_missing(os.path.join(out, GUIDE_NAME + ".html"), out)


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    commands = parser.add_subparsers(dest="command", required=True)
    guide = commands.add_parser("guide")
    guide.add_argument("--source", required=True)
    guide.add_argument("--out", required=True)
    guide.add_argument("--homepage", default="")
    site = commands.add_parser("page")
    site.add_argument("--out", required=True)
    site.add_argument("--version", required=True)
    site.add_argument("--source-dir", required=True)
    site.add_argument("--guide", required=True)
    site.add_argument("--icon", required=True)
    site.add_argument("--download", action="append", default=[])
    site.add_argument("--material", action="append", default=[])
    site.add_argument("--homepage", default="")
    args = parser.parse_args()
    for path in getattr(args, "download", []) + getattr(args, "material", []):
        if not os.path.isfile(path):
            sys.exit(f"site.py: {path} does not exist")
    make_guide(args) if args.command == "guide" else make_page(args)


if __name__ == "__main__":
    main()
