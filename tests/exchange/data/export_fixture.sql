-- The small master data of the export tests: company 1 (warehouses 1 and 2)
-- is exported, company 2 (warehouse 3) must never show up in its files.
-- Engine statements (run natively): datetimes in the gateway's stored form.

UPDATE ZELTADBSTATE SET DBWER = 7.25 WHERE PRGKOD = 3;

INSERT INTO FIRMA (ID_FIRMY, NAZWA, NAZWA_PELNA, NIP, REGON, SYM_WAL, KAPITAL_ZAKLADOWY, DATA_ZALOZENIA, NAGLOWEK, LOGO_FIRMY, AKTYWNA)
VALUES (1, 'Hurtownia Żółw', 'Hurtownia Żółw Spółka z ograniczoną odpowiedzialnością', '5260001246', '012345678', 'PLN', 50000.5, '1998-04-01 00:00:00.000',
        'Hurtownia Żółw' || char(13) || char(10) || 'ul. Długa 5, 00-950 Warszawa', 'logo.bmp', 1),
       (2, 'Inna Firma', 'Inna Firma S.A.', '7770003274', NULL, 'PLN', NULL, NULL, NULL, NULL, 1);

INSERT INTO KRAJE (SYM_KRAJU, NAZWA, UE) VALUES ('PL', 'Polska', 1), ('DE', 'Niemcy', 1);

INSERT INTO ADRESY_FIRMY (ID_ADRESY_FIRMY, ID_FIRMY, DATA_OD, ULICA, NR_DOMU, KOD_POCZTOWY, MIEJSCOWOSC, SYM_KRAJU, TELEFON)
VALUES (1, 1, '2020-01-01 00:00:00.000', 'Długa', '5', '00-950', 'Warszawa', 'PL', '22 123 45 67'),
       (2, 2, '2021-06-01 00:00:00.000', 'Krótka', '1', '30-001', 'Kraków', 'PL', NULL);

INSERT INTO MAGAZYN (ID_MAGAZYNU, ID_FIRMY, NAZWA, SYMBOL, MIEJSCOWOSC, OPIS, RODZAJ, AKTYWNY)
VALUES (1, 1, 'Magazyn główny', 'MG', 'Warszawa', 'Magazyn centralny', 0, 1),
       (2, 1, 'Magazyn Kraków', 'MK', 'Kraków', NULL, 1, 1),
       (3, 2, 'Magazyn obcy', 'MO', 'Gdańsk', NULL, 0, 1);

INSERT INTO KATEGORIA_ARTYKULU (ID_KATEGORII, ID_MAGAZYNU, NAZWA, id_domyslnej_ceny, NARZUT, OPIS)
VALUES (1, 1, 'Narzędzia', 1, 25, 'Narzędzia ręczne'),
       (2, 1, 'Farby', 1, 30, NULL),
       (3, 2, 'Ogród', 1, 20, NULL),
       (4, 3, 'Obca kategoria', NULL, NULL, NULL);

INSERT INTO JEDNOSTKA (ID_JEDNOSTKI, ID_FIRMY, ID_ARTYKULU, NAZWA, SKROT, PRZELICZNIK, PODZIELNA, WAGA)
VALUES (1, 1, NULL, 'sztuka', 'szt.', 1, 0, NULL),
       (2, 1, 1, 'opakowanie', 'op.', 12, 0, 1.5),
       (3, 1, 4, 'paleta', 'pal.', 40, 0, NULL),
       (4, 2, NULL, 'sztuka', 'szt.', 1, 0, NULL);

-- Article 1 is a product made of articles 2 and 3; article 4 lies in the
-- second warehouse, article 5 in the other company.
INSERT INTO ARTYKUL (ID_ARTYKULU, ID_MAGAZYNU, ID_KATEGORII, NAZWA, INDEKS_KATALOGOWY, INDEKS_HANDLOWY, NAZWA_ORYGINALNA, UWAGI, OPIS, OSTRZEZENIE,
                     ID_ARTYKULU_PROD, ID_JEDNOSTKI, RODZAJ, KOD_VAT, PKWIU, EAN, STAN, SEMAFOR, CENA_ZAKUPU, MARZA, WSPOLCZYNNIK_CENY, WAGA,
                     KRAJ_POCHODZENIA, PRODUCENT, TERMIN_WAZNOSCI, DATA_DODANIA, FLAGA_STANU, AKTYWNY, PRIORYTET,
                     WYROZNIK_SYNCHRONIZACJI, ILOSC_W_OPAKOWANIU, OPAKOWAN_NA_PALECIE, JM_OPAKOWANIA, RABAT_MAKSYMALNY, DATA_WPROWADZENIA,
                     ZNACZNIKI, POLE1, POLE2, POLE5)
VALUES (1, 1, 1, 'Zestaw narzędzi „Żuraw”', 'ZN-001', 'ZN001', 'Zestaw narzędzi warsztatowych w walizce', 
        'Zestaw dla warsztatu O''Briena.' || char(13) || char(10) || 'Skład: młotek, klucz nastawny i śrubokręt krzyżakowy z wymiennymi końcówkami.',
        'Walizka z tworzywa, wyściełana pianką; w środku przegródki na każde narzędzie, zamykana na dwa zatrzaski ze stali nierdzewnej, z rączką.',
        NULL, 1, 1, 'towar', '23', '25.73.30', '5901234123457', 12.5, 7, 149.99, 35.5, 0.1, 3.25,
        'PL', 'Fabryka Narzędzi „Żuraw” S.A.', 365, '2023-11-15 08:30:00.000', 3, 1, 2,
        '6F9619FF-8B86-D011-B42D-00C04FC964FF', 6, 48, 'karton', 0.25, '2024-02-29 13:45:10.500',
        X'DEADBEEF', 'pole pierwsze', NULL, '  spacje wokół  '),
       (2, 1, 1, 'Młotek ślusarski 500 g', 'MS-500', NULL, NULL, NULL, NULL, 'Uwaga: ciężki!', NULL, 1, 'towar', '23', NULL, NULL, 100, NULL, 19.9, 30, NULL, 0.5,
        'PL', NULL, NULL, '2023-11-15 08:31:00.000', NULL, 1, 0, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL),
       (3, 1, 2, 'Klucz nastawny 10"', 'KN-10', NULL, NULL, NULL, NULL, NULL, NULL, 1, 'towar', '23', NULL, NULL, 40, NULL, 25, 30, NULL, 0.3,
        'DE', NULL, NULL, '2023-11-16 09:00:00.000', NULL, 1, 0, NULL, NULL, NULL, NULL, NULL, NULL, X'00', NULL, NULL, NULL),
       (4, 2, 3, 'Konewka 10 l', 'KO-10', NULL, NULL, NULL, NULL, NULL, NULL, 1, 'towar', '8', NULL, NULL, 5, NULL, 12, 40, NULL, 0.8,
        'PL', NULL, NULL, '2023-12-01 10:00:00.000', NULL, 1, 0, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL),
       (5, 3, 4, 'Obcy artykuł', 'OB-1', NULL, NULL, NULL, NULL, NULL, NULL, 4, 'towar', '23', NULL, NULL, 1, NULL, 1, 1, NULL, NULL,
        'PL', NULL, NULL, '2023-12-02 10:00:00.000', NULL, 1, 0, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL);

INSERT INTO PRODUKT_WARIANT (ID_WARIANTU, ID_ARTYKULU, NAZWA, OPIS, DOMYSLNY)
VALUES (1, 1, 'Podstawowy', NULL, 1), (2, 1, 'Rozszerzony', 'Z poziomicą', 0), (3, 4, 'Zielona', NULL, 1), (4, 5, 'Obcy wariant', NULL, 1);

INSERT INTO DEFINICJA_PRODUKTU (ID_DEFINICJI, ID_ARTYKULU, ID_SKLADNIKA, ID_WARIANTU, JEDNOSTKA, ILOSC, PRZELICZNIK, KOLEJNOSC, OPIS)
VALUES (1, 1, 2, 1, 'szt.', 1, 1, 1, NULL), (2, 1, 3, 1, 'szt.', 2, 1, 2, 'dwa klucze');

INSERT INTO ZAMIENNIK (ID_ARTYKULU, ID_ZAMIENNIKA, KOLEJNOSC) VALUES (2, 3, 1), (4, 2, 1);

INSERT INTO KOD_KRESKOWY (KOD_KRESKOWY, ID_ARTYKULU, ID_MAGAZYNU, ID_JEDNOSTKI, OPIS, PRZENOS_OPIS, DOM_ILOSC)
VALUES ('5901234123457', 1, 1, 1, NULL, 0, 1), ('5900000000021', 2, 1, 1, 'Młotek', 1, 1), ('5900000000038', 4, 2, 3, NULL, 0, 40),
       ('5900000000045', 5, 3, 4, NULL, 0, 1);

-- Price 2 is based on price 1: the order by ID_CENY_ZAL puts price 1 first.
INSERT INTO CENA (ID_CENY, ID_FIRMY, NAZWA, ID_CENY_ZAL, NARZUT, SPRZEDAZ_ZAKUP, BRUTTO, EKSPORT_MM, KOLEJNOSC)
VALUES (2, 1, 'Hurtowa', 1, -5, 1, 0, 0, 2), (1, 1, 'Detaliczna', NULL, 0, 1, 1, 1, 1), (3, 2, 'Obca', NULL, 0, 1, 0, 0, 1);

INSERT INTO CENA_KATEGORII (ID_KATEGORII, ID_CENY, DOMYSLNY_NARZUT) VALUES (1, 1, 25), (3, 1, 20), (4, 3, 10);

INSERT INTO CENA_ARTYKULU (ID_ARTYKULU, ID_CENY, ID_CENA_ARTYKULU, SYM_WAL, NARZUT, CENA_NETTO, CENA_BRUTTO, UWAGI, DATA_ZMIANY)
VALUES (1, 1, 1, 'PLN', 35, 199.99, 245.99, NULL, '2024-01-02 00:00:00.000'), (2, 2, 2, 'PLN', 25, 24.9, 30.63, 'cena promocyjna', NULL),
       (4, 1, 3, 'PLN', 40, 16.8, 18.14, NULL, NULL), (5, 3, 4, 'PLN', 0, 1, 1.23, NULL, NULL);

INSERT INTO KLASYFIKACJA_KONTRAHENTA (ID_KLASYFIKACJI, ID_FIRMY, NAZWA, OPIS) VALUES (1, 1, 'Stały klient', NULL), (2, 2, 'Obca', NULL);

INSERT INTO GRUPA_KONTRAHENTA (ID_GRUPY, ID_FIRMY, NAZWA, ID_CENY, RABAT, OPIS) VALUES (1, 1, 'Hurtownicy', 2, 5, NULL), (2, 2, 'Obca grupa', 3, 0, NULL);

INSERT INTO TABELA_ODSETEK (ID_TABELI_ODSETEK, NAZWA, OPIS) VALUES (1, 'Ustawowe', 'Odsetki ustawowe');
INSERT INTO ODSETKI (ID_TABELI_ODSETEK, OD_DNIA, DO_DNIA, STOPA, PODSTAWA_PRAWNA) VALUES (1, 80000, 80365, 11.25, 'Dz.U. 2023'), (1, 80366, NULL, 9.75, NULL);

INSERT INTO WALUTY (SYM_WALUTY, NAZWA, KURS_SREDNI, DATA_KURSU, ILOSC_JEDNOSTEK, NAZWA_SETNYCH)
VALUES ('PLN', 'złoty polski', 1, NULL, 1, 'grosz'), ('EUR', 'euro', 4.3215, '2024-03-01 00:00:00.000', 1, 'cent');

-- Contractor 2 pays for contractor 1; contractor 4 belongs to the other company.
INSERT INTO KONTRAHENT (ID_KONTRAHENTA, ID_FIRMY, KOD_KONTRAHENTA, NAZWA, NAZWA_PELNA, NIP, ULICA, KOD_POCZTOWY, MIEJSCOWOSC, SYM_KRAJU,
                        ID_PLATNIKA, ID_TABELI_ODSETEK, ID_GRUPY, ID_KLASYFIKACJI, ODBIORCA, DOSTAWCA, LIMIT_KREDYTU, TERMIN_PLATNOSCI,
                        SYM_WAL, DATA_DODANIA, UWAGI, OSTRZEZENIE, FLAGA_STANU, AKTYWNY)
VALUES (1, 1, 1, 'Kowalski', 'Jan Kowalski Usługi Remontowe', '5260250274', 'Polna 3', '05-800', 'Pruszków', 'PL', 2, 1, 1, 1, 1, 0, 5000, 14,
        'PLN', '2022-05-10 12:00:00.000', NULL, NULL, 1, 1),
       (2, 1, 2, 'Nowak i Syn', 'Nowak i Syn Sp. j.', '7740001454', 'Rynek 1', '31-042', 'Kraków', 'PL', NULL, NULL, NULL, NULL, 1, 1, NULL, 30,
        'PLN', '2022-05-11 12:00:00.000', NULL, NULL, NULL, 1),
       (3, 1, 3, 'O''Brien', 'O''Brien Trading Ltd', NULL, 'High St 5', 'D02', 'Dublin', 'DE', NULL, NULL, 1, NULL, 1, 0, NULL, 7,
        'EUR', '2023-01-20 00:00:00.000', 'Klient zagraniczny.' || char(13) || char(10) || char(13) || char(10) || 'Płaci w euro.', 'Sprawdzić limit!', 4, 1),
       (4, 2, 1, 'Obcy', 'Obcy kontrahent', NULL, NULL, NULL, NULL, 'PL', NULL, NULL, 2, 2, 1, 0, NULL, NULL, 'PLN', NULL, NULL, NULL, NULL, 1);

INSERT INTO KONTAKT (ID_KONTAKTU, ID_KONTRAHENTA, NAZWISKO, IMIE, STANOWISKO, TEL, E_MAIL, UWAGI)
VALUES (1, 1, 'Kowalski', 'Jan', 'właściciel', '601 000 001', 'jan@example.pl', NULL), (2, 3, 'O''Brien', 'Patrick', 'director', NULL, NULL, 'mówi po angielsku'),
       (3, 4, 'Obcy', 'Ktoś', NULL, NULL, NULL, NULL);

INSERT INTO BANKI (ID_BANKU, SYMBOL, NAZWA, NUMER_BANKU, SWIFT, MIEJSCOWOSC)
VALUES (1, 'PKO', 'PKO Bank Polski', '10201026', 'BPKOPLPW', 'Warszawa'), (2, 'PEKAO', 'Bank Pekao', '12401037', NULL, 'Kraków'),
       (3, 'OBCY', 'Bank obcy', '10501445', NULL, NULL), (4, 'NIKT', 'Bank bez rachunków', '11401010', NULL, NULL);

INSERT INTO RACHUNEK_KONTRAHENTA (ID_RACHUNKU, ID_KONTRAHENTA, ID_BANKU, NUMER_RACHUNKU, SYM_WAL, DOMYSLNY, OPIS)
VALUES (1, 1, 1, '61 1020 1026 0000 1202 0012 3456', 'PLN', 1, NULL), (2, 2, 2, '12 1240 1037 1111 0000 1234 5678', 'PLN', 1, 'główny'),
       (3, 4, 3, '10 1050 1445 1000 0022 1234 5678', 'PLN', 1, NULL);

INSERT INTO OSOBA_POWIAZANA (ID_OSOPOW, ID_KONTRAHENTA, NAZWA, FUNKCJA, DOKUMENT, TELEFON, UWAGI)
VALUES (1, 3, 'Mary O''Brien', 'pełnomocnik', 'PA1234567', NULL, NULL), (2, 4, 'Obca osoba', NULL, NULL, NULL, NULL);

INSERT INTO CENNIK_KONTRAHENTA (ID_ARTYKULU, ID_KONTRAHENTA, SPRZEDAZ_ZAKUP, ID_CENNIK_KONTRAHENTA, ID_CENY, NAZWA_ARTYKULU, INDEKS, CENA_NETTO, CENA_BRUTTO, RABAT, SYM_WAL)
VALUES (2, 1, 1, 1, 2, 'Młotek ślusarski 500 g', 'MS-500', 22.5, 27.68, 10, 'PLN'), (4, 3, 1, 2, 1, 'Konewka 10 l', 'KO-10', 15, 16.2, 0, 'EUR'),
       (5, 4, 1, 3, 3, 'Obcy artykuł', 'OB-1', 1, 1.23, 0, 'PLN');

INSERT INTO CENNIK_INDYWIDUALNY (ID_ARTYKULU, ID_GRUPY, SPRZEDAZ_ZAKUP, ID_CENNIK_INDYWIDUALNY, ID_CENY, NAZWA_ARTYKULU, INDEKS, CENA_NETTO, CENA_BRUTTO, RABAT)
VALUES (3, 1, 1, 1, 2, 'Klucz nastawny 10"', 'KN-10', 23, 28.29, 8), (4, 1, 1, 2, 2, 'Konewka 10 l', 'KO-10', 14, 15.12, 5),
       (5, 2, 1, 3, 3, 'Obcy artykuł', 'OB-1', 1, 1.23, 0);

INSERT INTO CENA_GRUPY (ID_KATEGORII, ID_GRUPY, ID_CENY, NARZUT) VALUES (1, 1, 2, 15), (4, 2, 3, 0);

INSERT INTO STAWKA_VAT (ID_STAWKI, ID_FIRMY, KOD_VAT, STAWKA, OPIS) VALUES (1, 1, '23', 23, 'podstawowa'), (2, 1, '8', 8, 'obniżona'), (3, 2, '23', 23, NULL);

INSERT INTO TYP_DOKUMENTU_FINANSOWEGO (ID_TYPU, ID_FIRMY, SYGNATURA, NAZWA, PRZYCHOD, FORMAT_NUMERACJI, AKTYWNY)
VALUES (1, 1, 'KP', 'Kasa przyjmie', 1, '#/MM/RRRR', 1), (2, 2, 'KP', 'Obce KP', 1, NULL, 1);
INSERT INTO TYP_DOKUMENTU_HANDLOWEGO (ID_TYPU, ID_FIRMY, SYGNATURA, NAZWA, SPRZEDAZ, KOREKTA, FORMAT_NUMERACJI, AKTYWNY)
VALUES (1, 1, 'FV', 'Faktura VAT', 1, 0, 'FV #/RRRR', 1), (2, 1, 'KFV', 'Korekta faktury', 1, 1, NULL, 1), (3, 2, 'FV', 'Obca faktura', 1, 0, NULL, 1);
INSERT INTO TYP_DOKUMENTU_MAGAZYNOWEGO (ID_TYPU, ID_FIRMY, SYGNATURA, NAZWA, PRZYCHOD, ROZCHOD, FORMAT_NUMERACJI, AKTYWNY)
VALUES (1, 1, 'PZ', 'Przyjęcie zewnętrzne', 1, 0, NULL, 1), (2, 1, 'WZ', 'Wydanie zewnętrzne', 0, 1, NULL, 1), (3, 2, 'PZ', 'Obce PZ', 1, 0, NULL, 1);

INSERT INTO LATA_OBROTOWE (ID_LATA_OBROT, ID_FIRMY, ROK_OBROTOWY, DATA_OD, DATA_DO, ZAMKNIETY)
VALUES (1, 1, '2024', '2024-01-01 00:00:00.000', '2024-12-31 00:00:00.000', 0), (2, 2, '2024', '2024-01-01 00:00:00.000', '2024-12-31 00:00:00.000', 0);
INSERT INTO PACZKA (ID_PACZKA, ID_FIRMY, ID_LATA_OBROT, KOD_PACZKI, NAZWA, OPIS) VALUES (1, 1, 1, 'SPR', 'Sprzedaż', NULL), (2, 2, 2, 'SPR', 'Obca sprzedaż', NULL);
INSERT INTO SCHEMAT_KSIEGOWANIA (ID_SCHEMATU, ID_FIRMY, ID_LATA_OBROT, NAZWA, SYGNATURA, OPIS, AKTYWNY)
VALUES (1, 1, 1, 'Sprzedaż towarów', 'ST', 'Księgowanie faktur sprzedaży', 1), (2, 2, 2, 'Obcy schemat', 'OS', NULL, 1);
INSERT INTO DEFINICJA_DEKRETU (ID_POZYCJI, ID_SCHEMATU, ID_TYPU, DOKUMENT, ID_GRUPY, ID_KLASYFIKACJI, ID_KATEGORII, KOD_VAT, KONTO_WN, KONTO_MA, KWOTA, OPIS, KOLEJNOSC)
VALUES (1, 1, 1, 2, NULL, NULL, NULL, '23', '201', '730', 'NETTO', 'przychód', 1), (2, 1, 1, 2, NULL, NULL, NULL, '23', '201', '222', 'VAT', NULL, 2),
       (3, 2, 3, 2, NULL, NULL, NULL, NULL, '200', '700', 'NETTO', NULL, 1);
INSERT INTO INTER_SCHEMAT_TYPDOK (ID_SCHEMATU, ID_TYPU, DOKUMENT, ID_DZIENNIKA, FK_KOD_DOKUMENTU) VALUES (1, 1, 2, 1, 'FVS'), (2, 3, 2, 2, 'OBC');
INSERT INTO TYP_DOK (ID_TYP_DOK, ID_FIRMY, SYM_TYP_DOK_UZ, NAZWA, DOKUMENT)
VALUES (1, 1, 'FVS', 'Faktura sprzedaży', 2), (2, 1, 'NIEUZ', 'Typ bez schematu', 2), (3, 2, 'OBC', 'Obcy typ', 2);
