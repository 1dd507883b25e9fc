# Occurrences of a word (case folded) in the body text of each file the spine reads linearly (once per
# file, however many spine items name it), as the search tests' plain count: {"path inside the book":
# count} for the files that hold it; a file that does not parse as XML is left out.
# Usage: spine_word_counts.py BOOK WORD
import sys, zipfile, json, posixpath
import xml.etree.ElementTree as ET
book, word = sys.argv[1], sys.argv[2].casefold()
z = zipfile.ZipFile(book)
container = ET.fromstring(z.read('META-INF/container.xml'))
opf_path = container.find('.//{urn:oasis:names:tc:opendocument:xmlns:container}rootfile').get('full-path')
opf = ET.fromstring(z.read(opf_path))
ns = {'o': 'http://www.idpf.org/2007/opf'}
manifest = {i.get('id'): i.get('href') for i in opf.findall('.//o:manifest/o:item', ns)}
out, seen = {}, set()
for ref in opf.findall('.//o:spine/o:itemref', ns):
    relative = manifest[ref.get('idref')].split('#')[0]
    if ref.get('linear', 'yes') == 'no' or relative in seen:
        continue
    seen.add(relative)
    try:
        root = ET.fromstring(z.read(posixpath.join(posixpath.dirname(opf_path), relative)))
    except ET.ParseError:
        continue
    body = root.find('{http://www.w3.org/1999/xhtml}body')
    count = ''.join(body.itertext()).casefold().count(word) if body is not None else 0
    if count:
        out[posixpath.join(posixpath.dirname(opf_path), relative)] = count
print(json.dumps(out))
