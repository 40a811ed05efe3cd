-- A small world of warehouse documents and orders for the document export
-- tests: company 1 with warehouses 1 (the session's), 2 and 3; user 1 marks
-- documents 1 and 3 (3 lies in warehouse 3) and orders 1, 2 and 3 (3 in
-- warehouse 3); user 2 marks document 2 and order 4. Every row that the
-- export must leave out is named so.
INSERT INTO FIRMA (ID_FIRMY, NAZWA, NAZWA_PELNA) VALUES (1, 'Hurtownia Żuraw', 'Hurtownia Żuraw Sp. z o.o.');
INSERT INTO MAGAZYN (ID_MAGAZYNU, ID_FIRMY, NAZWA, SYMBOL) VALUES
  (1, 1, 'Magazyn główny', 'MG'), (2, 1, 'Magazyn Łódź', 'ML'), (3, 1, 'Magazyn Gdańsk', 'MGD'),
  (4, 1, 'Magazyn pominięty', 'MP');
-- Price kinds; EKSPORT_MM: travels with inter-warehouse moves.
INSERT INTO CENA (ID_CENY, ID_FIRMY, NAZWA, ID_CENY_ZAL, EKSPORT_MM, KOLEJNOSC) VALUES
  (1, 1, 'Cena zakupu', NULL, 1, 1), (2, 1, 'Cena detaliczna', 1, 0, 2), (3, 1, 'Cena hurtowa', 1, 1, 3),
  (4, 1, 'Cena kategorii', 3, 1, 4), (5, 1, 'Cena pominięta', NULL, 1, 5);
INSERT INTO KATEGORIA_ARTYKULU (ID_KATEGORII, ID_MAGAZYNU, NAZWA) VALUES
  (10, 1, 'Narzędzia'), (11, 1, 'Śruby i wkręty'), (12, 1, 'Kategoria pominięta'), (13, 3, 'Gdańsk');
INSERT INTO CENA_KATEGORII (ID_KATEGORII, ID_CENY, DOMYSLNY_NARZUT) VALUES
  (10, 4, 10), (11, 2, 20), (12, 5, 30), (13, 5, 30);
-- Units: 1-3 of the company, 4 the own unit of article 100, 5 of the
-- product component 201, 6 of the substitute 102 only, 7 not used.
INSERT INTO JEDNOSTKA (ID_JEDNOSTKI, ID_FIRMY, ID_ARTYKULU, NAZWA, SKROT) VALUES
  (1, 1, NULL, 'sztuka', 'szt.'), (2, 1, NULL, 'kilogram', 'kg'), (3, 1, NULL, 'opakowanie', 'opak.'),
  (4, 1, 100, 'karton', 'krt'), (5, 1, NULL, 'metr', 'm'), (6, 1, NULL, 'para', 'para'),
  (7, 1, NULL, 'tona', 't');
-- 100 and 101 stand on the positions; 101 is also a substitute of 100, 102
-- a substitute only, 103 a direct component of 100; 200 is the product of
-- 100, whose component 201 brings its units but not itself; 300 and 400
-- stand only on positions of documents and orders that are not exported.
INSERT INTO ARTYKUL (ID_ARTYKULU, ID_MAGAZYNU, ID_KATEGORII, NAZWA, INDEKS_KATALOGOWY, ID_ARTYKULU_PROD,
                     ID_JEDNOSTKI, ID_JEDNOSTKI_ZAK, ID_JEDNOSTKI_SPRZ, ID_CENY_DOM, UWAGI) VALUES
  (100, 1, 10, 'Młotek ślusarski', 'M-100', 200, 1, 2, 1, 1, 'Uwagi: trzonek z drewna'),
  (101, 1, 11, 'Wkręt 4x40', 'W-101', NULL, 1, 1, 1, 2, NULL),
  (102, 1, 11, 'Wkręt 4x50', 'W-102', NULL, 6, 6, 6, 2, NULL),
  (103, 1, 11, 'Kołek rozporowy', 'K-103', NULL, 3, 3, 3, 3, NULL),
  (200, 1, 12, 'Zestaw młotków', 'Z-200', NULL, 7, 7, 7, 5, NULL),
  (201, 1, 12, 'Trzonek', 'T-201', NULL, 5, 5, 5, 5, NULL),
  (300, 1, 12, 'Artykuł pominięty', 'P-300', NULL, 7, 7, 7, 5, NULL),
  (400, 3, 13, 'Artykuł z Gdańska', 'G-400', NULL, 7, 7, 7, 5, NULL);
INSERT INTO ZAMIENNIK (ID_ARTYKULU, ID_ZAMIENNIKA, KOLEJNOSC) VALUES (100, 101, 1), (100, 102, 2), (300, 100, 1);
INSERT INTO DEFINICJA_PRODUKTU (ID_DEFINICJI, ID_ARTYKULU, ID_SKLADNIKA, ILOSC) VALUES
  (1, 100, 103, 4), (2, 200, 201, 1), (3, 300, 100, 1), (4, 200, 100, 2);
INSERT INTO KOD_KRESKOWY (KOD_KRESKOWY, ID_ARTYKULU, ID_MAGAZYNU, ID_JEDNOSTKI) VALUES
  ('5900000000100', 100, 1, 1), ('5900000000102', 102, 1, 6), ('5900000000103', 103, 1, 3),
  ('5900000000201', 201, 1, 5), ('5900000000300', 300, 1, 7);
INSERT INTO CENA_ARTYKULU (ID_ARTYKULU, ID_CENY, ID_CENA_ARTYKULU, CENA_NETTO) VALUES
  (100, 1, 1, 25.5), (100, 2, 2, 39.99), (101, 2, 3, 0.15), (102, 3, 4, 0.18), (103, 3, 5, 0.4),
  (300, 1, 6, 1), (201, 1, 7, 2);
-- Contractor 1 (of document 1 and order 1) has the payer 2 (of order 2);
-- 3 is on the documents and orders of warehouse 3, 4 on unmarked ones.
INSERT INTO KLASYFIKACJA_KONTRAHENTA (ID_KLASYFIKACJI, ID_FIRMY, NAZWA) VALUES
  (1, 1, 'Odbiorcy hurtowi'), (2, 1, 'Płatnicy'), (3, 1, 'Pominięta');
INSERT INTO GRUPA_KONTRAHENTA (ID_GRUPY, ID_FIRMY, NAZWA, ID_CENY) VALUES
  (1, 1, 'Grupa A', 3), (2, 1, 'Grupa płatników', 2), (3, 1, 'Grupa pominięta', 2);
INSERT INTO KONTRAHENT (ID_KONTRAHENTA, ID_FIRMY, KOD_KONTRAHENTA, NAZWA, NIP, ID_PLATNIKA, ID_GRUPY,
                        ID_KLASYFIKACJI, UWAGI) VALUES
  (1, 1, 1, 'Zakład Ślusarski Wróbel', '7251000001', 2, 1, 1, 'Dostawa do południa'),
  (2, 1, 2, 'Centrala Wróbel', '7251000002', NULL, 2, 2, NULL),
  (3, 1, 3, 'Kontrahent z Gdańska', '5831000003', NULL, 3, 3, NULL),
  (4, 1, 4, 'Kontrahent pominięty', '5831000004', 3, 3, 3, NULL);
INSERT INTO KONTAKT (ID_KONTAKTU, ID_KONTRAHENTA, NAZWISKO, IMIE) VALUES
  (1, 1, 'Wróbel', 'Jan'), (2, 1, 'Wróblowa', 'Anna'), (3, 2, 'Kos', 'Piotr'), (4, 3, 'Pominięty', 'Adam'),
  (5, 4, 'Pominięty', 'Ewa');
INSERT INTO BANKI (ID_BANKU, SYMBOL, NAZWA, NUMER_BANKU) VALUES
  (1, 'PKO', 'PKO Bank Polski', '10201000'), (2, 'PEKAO', 'Bank Pekao', '12400000'), (3, 'ING', 'ING', '10500000');
INSERT INTO RACHUNEK_KONTRAHENTA (ID_RACHUNKU, ID_KONTRAHENTA, ID_BANKU, NUMER_RACHUNKU) VALUES
  (1, 1, 1, '11102010000000000000000001'), (2, 2, 2, '11124000000000000000000002'),
  (3, 3, 3, '11105000000000000000000003'), (4, 4, 3, '11105000000000000000000004');
INSERT INTO OSOBA_POWIAZANA (ID_OSOPOW, ID_KONTRAHENTA, NAZWA, FUNKCJA) VALUES
  (1, 1, 'Jan Wróbel', 'właściciel'), (2, 2, 'Piotr Kos', 'prezes'), (3, 4, 'Pominięta', 'brak');
INSERT INTO DOKUMENT_MAGAZYNOWY (ID_DOK_MAGAZYNOWEGO, ID_FIRMY, ID_MAGAZYNU, ID_MAGAZYNU_DOCELOWEGO,
                                 ID_KONTRAHENTA, RODZAJ_DOKUMENTU, NUMER, DATA, ROZCHOD, UWAGI) VALUES
  (1, 1, 1, 2, 1, 'MW', 'MW/1/2024', 81700, 1, 'Przesunięcie do Łodzi'),
  (2, 1, 1, 4, 4, 'MW', 'MW/2/2024', 81701, 1, NULL),
  (3, 1, 3, 1, 3, 'MW', 'MW/3/2024', 81702, 1, NULL),
  (4, 1, 1, NULL, 1, 'MW', 'MW/4/2024', 81703, 1, 'Bez pozycji i magazynu docelowego');
INSERT INTO POZYCJA_DOKUMENTU_MAGAZYNOWEGO (ID_POZ_DOK_MAG, ID_DOK_MAGAZYNOWEGO, ID_ARTYKULU, JEDNOSTKA,
                                            RODZAJ_POZYCJI, ILOSC, CENA_NETTO) VALUES
  (1, 1, 100, 'szt.', 'R', 2, 25.5), (2, 1, 101, 'szt.', 'R', 100, 0.15), (3, 2, 300, 't', 'R', 1, 1),
  (4, 3, 400, 't', 'R', 1, 1), (5, 1, 100, 'szt.', 'R', 1, 25.5);
INSERT INTO ZAMOWIENIE (ID_ZAMOWIENIA, ID_FIRMY, ID_MAGAZYNU, ID_KONTRAHENTA, NUMER, RODZAJ, DATA) VALUES
  (1, 1, 1, 1, 'ZO/1/2024', 1, 81700), (2, 1, 1, 2, 'ZO/2/2024', 1, 81701),
  (3, 1, 3, 3, 'ZO/3/2024', 1, 81702), (4, 1, 1, 4, 'ZO/4/2024', 1, 81703);
INSERT INTO POZYCJA_ZAMOWIENIA (ID_POZYCJI_ZAMOWIENIA, ID_ZAMOWIENIA, ID_ARTYKULU, JEDNOSTKA, ZAMOWIONO) VALUES
  (1, 1, 100, 'szt.', 5), (2, 1, 101, 'szt.', 50), (3, 2, 103, 'opak.', 2), (4, 3, 400, 't', 1),
  (5, 4, 300, 't', 1);
INSERT INTO KOD_EGZEMPLARZA (ID_KODU, KOD_EGZEMPLARZA, ID_POZYCJI_DOK_MAG, ID_POZYCJI_ZAMOWIENIA) VALUES
  (1, 'SN-0001', 1, NULL), (2, 'SN-0002', 3, NULL), (3, 'SN-0003', 4, NULL), (4, 'SN-0004', NULL, 1),
  (5, 'SN-0005', NULL, 2), (6, 'SN-0006', NULL, 5), (7, 'SN-0007', 5, NULL);
INSERT INTO ZAZNACZONE (ID, UZYCIE, ID_SESJI) VALUES
  (1, 1, 1), (3, 1, 1), (4, 1, 1), (2, 1, 2), (1, 202, 1), (2, 202, 1), (3, 202, 1), (4, 202, 2),
  (100, 102, 1);
